/*
 * Reads item files only when the path names a regular file, reads an open stream to its end under
 * a byte limit, and replaces files through a temporary file beside the target. InputFile checks
 * the path, opens it, and checks the descriptor again; readFileBytes sizes its buffer from that
 * check. writeFileBytes returns an errno, while replaceFile raises XlsFileError and hands its
 * temporary path to a writer such as writeFileBytes.
 */
#include "items/FileAccess.h"

#include "items/XlsFileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What a path that is no regular file names, for the message that refuses it.
std::string notRegularFile(mode_t mode)
{
    // A folder gets its own wording. The other kinds fill in the parenthesis, and any kind not
    // listed falls to the last choice.
    if (S_ISDIR(mode))
        return "是資料夾";
    const char* kind = S_ISFIFO(mode)   ? "具名管道"
                       : S_ISCHR(mode)  ? "字元裝置"
                       : S_ISBLK(mode)  ? "區塊裝置"
                       : S_ISSOCK(mode) ? "通訊端"
                                        : "特殊檔案";
    return std::string("不是一般檔案 (是") + kind + ")";
}

// ENOENT and ENOTDIR both mean some part of the path is missing, so they share one message. Any
// other errno is shown through strerror.
std::string openFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "檔案不存在";
    case EACCES:
    case EPERM: return "沒有讀取權限";
    default: return std::string("無法開啟 (") + std::strerror(error) + ")";
    }
}

} // namespace

InputFile::InputFile(const std::string& path)
{
    // Looked at before it is opened: opening a named pipe waits for a writer, and opening
    // a device may act on it. The descriptor is checked again, in case the path changed.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw FileFormatError(openFailure(errno));
    if (!S_ISREG(st.st_mode))
        throw FileFormatError(notRegularFile(st.st_mode));
    // O_NONBLOCK keeps the open from waiting if the path became a pipe after stat. O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        throw FileFormatError(openFailure(errno));
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string reason = S_ISREG(st.st_mode) ? openFailure(errno) : notRegularFile(st.st_mode);
        ::close(fd_);
        throw FileFormatError(reason);
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t InputFile::read(char* buffer, std::size_t size)
{
    for (;;) {
        // EINTR means a signal came before any byte, so the read is retried. A result of 0 is
        // passed on as the end.
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw FileFormatError(std::string("無法讀取 (") + std::strerror(errno) + ")");
    }
}

std::string readStreamBytes(int descriptor, std::size_t maxBytes)
{
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n == 0)
            return bytes;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileFormatError(std::string("無法讀取 (") + std::strerror(errno) + ")");
        }
        // Checked before appending, so the string never grows past maxBytes. The message gives the
        // limit in whole megabytes (maxBytes >> 20).
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            throw FileFormatError("大於 " + std::to_string(maxBytes >> 20) + " MB");
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string readFileBytes(const std::string& path, std::size_t maxBytes)
{
    InputFile file(path);
    if (file.size() > maxBytes)
        throw FileFormatError("檔案大於 " + std::to_string(maxBytes >> 20) + " MB");
    // The buffer is sized once from the stat size, so bytes added after the open are not read. A
    // read returning 0 before the buffer is full means the file shrank.
    std::string bytes(static_cast<std::size_t>(file.size()), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = file.read(bytes.data() + got, bytes.size() - got);
        if (n == 0)
            throw FileFormatError("檔案在讀取時變短了");
        got += n;
    }
    return bytes;
}

int writeFileBytes(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        // write may take fewer bytes than offered, so the pointer moves on by what was written and
        // the loop offers the rest.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // A failing close is reported like a failing write.
    return ::close(fd) == 0 ? 0 : errno;
}

void replaceFile(const std::string& path, const std::function<void(const std::string& tempPath)>& write)
{
    const fs::path target(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // A hidden name in the target's own folder keeps the later rename within one file system.
    // mkstemp replaces the six X's with a unique suffix and creates the file.
    std::string tempName = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        throw XlsFileError(xlsWriteErrorText(path, std::strerror(errno)));
    ::close(fd);
    try {
        write(tempName);
    } catch (...) {
        ::unlink(tempName.c_str());
        throw;
    }
    // Durable before it replaces anything; mkstemp made it private, so give it the
    // permissions a new file normally gets.
    int error = 0;
    fd = ::open(tempName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        error = errno;
    if (fd >= 0) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        if (::close(fd) != 0 && !error)
            error = errno;
    }
    // The rename is tried only after fsync and close succeeded, so the target is replaced only by
    // a complete file.
    if (!error && ::rename(tempName.c_str(), path.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(tempName.c_str());
        throw XlsFileError(xlsWriteErrorText(path, std::strerror(error)));
    }
}
