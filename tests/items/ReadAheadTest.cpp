// A part read ahead on a second thread gives the reader what the part itself would:
// the same bytes in the same order, then its end or its error, and a reader that stops
// early leaves no thread behind.
#include "items/ReadAhead.h"
#include "items/XlsFileError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Bytes 0, 1, 2, ... (mod 251) in pieces of at most `piece`; past `failAt` bytes, an
// error; without an end when `endless`.
class CountingSource : public PartReader {
public:
    CountingSource(std::size_t total, std::size_t piece, std::optional<std::size_t> failAt = std::nullopt)
        : total_(total), piece_(piece), failAt_(failAt)
    {
    }
    std::size_t read(char* buffer, std::size_t size) override
    {
        if (failAt_ && at_ >= *failAt_)
            throw FileFormatError("壓縮檔內的 part.xml 已損壞 (CRC error)");
        std::size_t n = std::min({size, piece_, total_ - at_});
        if (failAt_)
            n = std::min(n, *failAt_ - at_);
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = static_cast<char>((at_ + i) % 251);
        at_ += n;
        return n;
    }

private:
    std::size_t total_, piece_, at_ = 0;
    std::optional<std::size_t> failAt_;
};

// Reads to the end in reads of `size`; checks every byte on the way.
std::size_t readAll(PartReader& reader, std::size_t size)
{
    std::string buffer(size, '\0');
    std::size_t got = 0;
    while (std::size_t n = reader.read(buffer.data(), size)) {
        for (std::size_t i = 0; i < n; ++i)
            if (buffer[i] != static_cast<char>((got + i) % 251))
                ADD_FAILURE() << "byte " << got + i;
        got += n;
    }
    return got;
}

TEST(ReadAhead, SameBytesThenTheEnd)
{
    const struct {
        std::size_t total, piece, readSize;
    } cases[] = {
        {0, 1000, 100}, // an empty part
        {10 << 20, 256 << 10, 256 << 10},
        {(3 << 20) + 7, 1000, 4096}, // the source gives less than asked
        {1 << 20, 1 << 20, 1},       // the reader takes a byte at a time
    };
    for (const auto& c : cases) {
        auto reader = readAhead(std::make_unique<CountingSource>(c.total, c.piece));
        EXPECT_EQ(readAll(*reader, c.readSize), c.total) << c.total;
        char byte;
        EXPECT_EQ(reader->read(&byte, 1), 0u);
    }
}

TEST(ReadAhead, ErrorAfterTheBytesBeforeIt)
{
    const std::size_t failAt = (5 << 20) + 123;
    auto reader = readAhead(std::make_unique<CountingSource>(8 << 20, 64 << 10, failAt));
    std::string buffer(100000, '\0');
    std::size_t got = 0;
    try {
        while (std::size_t n = reader->read(buffer.data(), buffer.size()))
            got += n;
        ADD_FAILURE() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_STREQ(e.what(), "壓縮檔內的 part.xml 已損壞 (CRC error)");
    }
    EXPECT_EQ(got, failAt);
    EXPECT_THROW(reader->read(buffer.data(), 1), FileFormatError); // and stays so
}

TEST(ReadAhead, ReaderLeavingEarly)
{
    for (std::size_t taken : {std::size_t{0}, std::size_t{1}, std::size_t{3} << 20}) {
        auto reader = readAhead(std::make_unique<CountingSource>(~std::size_t{0}, 256 << 10)); // never ends
        std::string buffer(taken, '\0');
        for (std::size_t got = 0; got < taken;)
            got += reader->read(buffer.data() + got, taken - got);
        reader.reset(); // must return: the filler stops however far ahead it is
    }
}

} // namespace
