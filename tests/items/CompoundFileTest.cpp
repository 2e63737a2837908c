/*
 * Checks the compound-file reader on several file layouts and on damaged files. handMadeFile
 * builds version 3 and version 4 files by hand, using either a mini stream or a chain of regular
 * sectors. cfb::singleStreamFile builds files with the program's own writer. Every layout must
 * give the same Workbook stream from cfb::readStream and from Python's olefile, which serves as an
 * outside check. Damaged copies of a writer-made file must make readStream throw FileFormatError.
 */
#include "items/CompoundFile.h"
#include "items/LittleEndian.h"
#include "items/XlsFileError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using le::put16;
using le::put32;

// These are the compound-file format's special sector numbers: end of a chain, an unused sector,
// and a sector that holds the FAT.
constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD;

std::string pattern(std::size_t size)
{
    std::string s(size, '\0');
    // The i/251 term keeps the bytes from repeating every 256 positions, so a sector read from the
    // wrong place does not match the expected bytes.
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// A compound file laid out differently from our writer's: FAT first, then the directory,
// then (for a stream below 4,096 bytes) the mini FAT and the mini stream.
std::string handMadeFile(unsigned version, const std::string& stream)
{
    const std::size_t sector = version == 4 ? 4096 : 512;
    const bool mini = stream.size() < 4096;
    std::string body = stream;
    // A mini stream is padded to 64-byte mini sectors, a regular stream to whole sectors. For
    // example, 1234 bytes become 1280, which is 20 mini sectors and fills three 512-byte sectors.
    body.resize((body.size() + (mini ? 63 : sector - 1)) / (mini ? 64 : sector) * (mini ? 64 : sector), '\0');
    const std::uint32_t dataSectors = static_cast<std::uint32_t>((body.size() + sector - 1) / sector);
    // Sector n starts at byte (n+1) times the sector size, because the header takes the first
    // sector.
    const std::uint32_t first = mini ? 3 : 2; // sectors: 0 FAT, 1 directory, [2 mini FAT], data

    std::string file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file.append(16, '\0');
    put16(file, 0x3E);
    put16(file, version);
    put16(file, 0xFFFE);
    put16(file, version == 4 ? 12 : 9);
    put16(file, 6);
    file.append(6, '\0');
    // Version 3 requires a directory sector count of 0, while version 4 counts its single
    // directory sector.
    put32(file, version == 4 ? 1 : 0);
    put32(file, 1); // FAT sectors
    put32(file, 1); // directory
    put32(file, 0);
    put32(file, 4096);
    put32(file, mini ? 2 : kEnd); // mini FAT
    put32(file, mini ? 1 : 0);
    put32(file, kEnd); // no DIFAT sectors
    put32(file, 0);
    put32(file, 0); // the FAT is sector 0
    // Only the first of the header's 109 DIFAT slots is used, and it points to the single FAT
    // sector.
    for (int i = 1; i < 109; ++i)
        put32(file, kFree);
    // In version 4 the header is padded to a full 4096-byte sector.
    file.resize(sector, '\0');

    std::string fat;
    put32(fat, kFatSect);
    put32(fat, kEnd);
    if (mini)
        put32(fat, kEnd);
    for (std::uint32_t k = 0; k < dataSectors; ++k)
        put32(fat, k + 1 < dataSectors ? first + k + 1 : kEnd);
    fat.resize(sector, '\xFF');
    file += fat;

    auto entry = [](const std::u16string& name, unsigned type, std::uint32_t child, std::uint32_t start,
                    std::uint32_t size) {
        std::string e;
        for (char16_t c : name)
            put16(e, c);
        e.resize(64, '\0');
        put16(e, static_cast<unsigned>((name.size() + 1) * 2));
        e.push_back(static_cast<char>(type));
        e.push_back(1);
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.resize(0x74, '\0');
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // The root entry points at the mini stream and holds its padded size. The Workbook entry then
    // starts at mini sector 0 in the mini case, or at the first data sector otherwise.
    std::string dir =
        entry(u"Root Entry", 5, 1, mini ? first : kEnd, mini ? static_cast<std::uint32_t>(body.size()) : 0);
    dir += entry(u"Workbook", 2, 0xFFFFFFFF, mini ? 0 : first, static_cast<std::uint32_t>(stream.size()));
    dir.resize(sector, '\0');
    file += dir;

    if (mini) {
        std::string miniFat;
        const std::uint32_t miniSectors = static_cast<std::uint32_t>(body.size() / 64);
        for (std::uint32_t k = 0; k < miniSectors; ++k)
            put32(miniFat, k + 1 < miniSectors ? k + 1 : kEnd);
        miniFat.resize(sector, '\xFF');
        file += miniFat;
    }
    body.resize(static_cast<std::size_t>(dataSectors) * sector, '\0');
    return file + body;
}

// What olefile, a reader we did not write, finds in the Workbook stream.
std::string olefileStream(const std::string& path)
{
    testsupport::TempDir dir;
    auto result = testsupport::runCommand(
        "/usr/bin/python3 -c \"import sys, olefile; "
        "open(sys.argv[2], 'wb').write(olefile.OleFileIO(sys.argv[1]).openstream('Workbook').read())\" '" +
        path + "' '" + dir.file("stream") + "' 2>&1");
    // On failure olefile's message is returned instead of the stream, so the comparison fails and
    // shows the message.
    return result.exitCode == 0 ? testsupport::readFile(dir.file("stream")) : "olefile: " + result.output;
}

TEST(CompoundFile, StreamsOfEveryLayout)
{
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::string file, stream;
    };
    const std::string small = pattern(1234), medium = pattern(70000), large = pattern(8u << 20);
    const Case cases[] = {
        {"version 3, mini stream", handMadeFile(3, small), small},
        {"version 4, mini stream", handMadeFile(4, small), small},
        {"version 4, 4,096-byte sectors", handMadeFile(4, medium), medium},
        {"our writer", cfb::singleStreamFile(u"Workbook", medium), medium},
        {"our writer, DIFAT sectors", cfb::singleStreamFile(u"Workbook", large), large},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(dir.file("file"), c.file);
        EXPECT_TRUE(olefileStream(dir.file("file")) == c.stream) << c.name << ": olefile reads another stream";
        // The name is given in another case, so readStream must find Workbook regardless of case.
        // "Book" must not match part of the name.
        std::optional<std::string> got = cfb::readStream(c.file, u"WORKBOOK");
        ASSERT_TRUE(got) << c.name;
        EXPECT_TRUE(*got == c.stream) << c.name;
        EXPECT_FALSE(cfb::readStream(c.file, u"Book")) << c.name;
    }
}

// Damage anywhere is a FileFormatError: never a read out of bounds or an endless chain.
TEST(CompoundFile, DamageIsRefused)
{
    const std::string good = cfb::singleStreamFile(u"Workbook", pattern(20000));
    // The header field at 0x4C is the first DIFAT slot, so this gives the byte offset of the first
    // FAT sector.
    const std::size_t fatAt = (1 + le::get32(good, 0x4C)) * 512;
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string f = good;
        le::patch32(f, at, value);
        return f;
    };
    // Directory entries are 128 bytes long, so the second entry's size field sits at 128 + 0x78
    // from the start of the directory sector.
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, 512)},
        {"chain loops back", patched(fatAt + 4 * 3, 1)},
        {"chain leaves the file", patched(fatAt + 4 * 3, 100000)},
        {"FAT sector outside the file", patched(0x4C, 5000)},
        {"directory outside the file", patched(0x30, 0xFFFFFFF0)},
        {"sector size", patched(0x1E, 20)},
        {"stream larger than the file", patched((1 + le::get32(good, 0x30)) * 512 + 128 + 0x78, 0x7FFFFFFF)},
    };
    for (const auto& [name, file] : cases)
        EXPECT_THROW(cfb::readStream(file, u"Workbook"), FileFormatError) << name;
}

} // namespace
