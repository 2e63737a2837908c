/*
 * Opens a zip archive through libzip and hands out each named part as a PartReader that counts the
 * bytes actually unpacked against a limit. open finds a part by name regardless of case and
 * refuses it early when the archive records a size over the limit. It gives encrypted parts one
 * message of their own, and wraps parts of 1 MiB or more in readAhead. Each ZipPartReader owns its
 * libzip file handle and closes it when destroyed.
 */
#include "items/ZipPackage.h"

#include "items/FileAccess.h"
#include "items/ReadAhead.h"
#include "items/XlsFileError.h"

#include <zip.h>

namespace {

// Parts of this size and more are read ahead on a second thread.
constexpr zip_uint64_t kReadAheadBytes = 1 << 20;

// Builds a zip_error_t from a bare code so libzip can give its text. The text is copied into a
// std::string before zip_error_fini frees the error.
std::string zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Holds the limit on real output: left_ starts at maxBytes and each read subtracts what came out.
// With maxBytes 100, reads of 60 and then 50 throw on the second.
class ZipPartReader : public PartReader {
public:
    ZipPartReader(zip_file_t* file, std::string name, std::uint64_t maxBytes)
        : file_(file), name_(std::move(name)), left_(maxBytes)
    {
    }
    ~ZipPartReader() override { zip_fclose(file_); }

    std::size_t read(char* buffer, std::size_t size) override
    {
        const zip_int64_t n = zip_fread(file_, buffer, size);
        if (n < 0)
            throw FileFormatError("壓縮檔內的 " + name_ + " 已損壞 (" + zip_file_strerror(file_) + ")");
        // The sizes in the archive may lie: count what actually comes out.
        if (static_cast<std::uint64_t>(n) > left_)
            throw FileFormatError("壓縮檔內的 " + name_ + " 解壓後過大");
        // The check above guarantees n <= left_, so this never wraps below zero.
        left_ -= static_cast<std::uint64_t>(n);
        return static_cast<std::size_t>(n);
    }

private:
    zip_file_t* file_;
    std::string name_;
    std::uint64_t left_;
};

} // namespace

// release comes only after zip_fdopen succeeds, so on failure the descriptor still belongs to
// file.
ZipPackage::ZipPackage(const std::string& path)
{
    InputFile file(path);
    int code = 0;
    zip_ = zip_fdopen(file.descriptor(), 0, &code);
    if (!zip_)
        throw FileFormatError("不是有效的壓縮檔 (" + zipErrorText(code) + ")");
    file.release(); // libzip closes it
}

ZipPackage::~ZipPackage()
{
    if (zip_)
        zip_discard(zip_);
}

// Uses the same case-insensitive lookup as open, so has() is true exactly for the names open can
// locate.
bool ZipPackage::has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE) >= 0; }

std::unique_ptr<PartReader> ZipPackage::open(const std::string& name, std::uint64_t maxBytes) const
{
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        throw FileFormatError("壓縮檔內沒有 " + name);
    zip_stat_t st;
    // zip_stat_init clears st.valid, so when zip_stat_index fails, both the size refusal and the
    // read-ahead below are skipped.
    zip_stat_init(&st);
    // Only an early refusal from the recorded size; ZipPartReader still counts what really
    // unpacks.
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > maxBytes)
        throw FileFormatError("壓縮檔內的 " + name + " 解壓後過大");
    zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(zip_));
        // Password and encryption failures share one message, whatever the part's name.
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            throw FileFormatError("檔案有密碼保護");
        throw FileFormatError("壓縮檔內的 " + name + " 無法讀取 (" + zipErrorText(code) + ")");
    }
    auto reader = std::make_unique<ZipPartReader>(file, name, maxBytes);
    // A large part is unpacked while the one before is scanned.
    if ((st.valid & ZIP_STAT_SIZE) && st.size >= kReadAheadBytes)
        return readAhead(std::move(reader));
    return reader;
}
