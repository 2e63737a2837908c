#include "items/FileAccess.h"

#include "items/XlsFileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string readFileBytes(const std::string& path, std::size_t maxBytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw FileFormatError("檔案不存在");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileFormatError(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        throw FileFormatError("檔案大於 " + std::to_string(maxBytes >> 20) + " MB");
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            throw FileFormatError(std::strerror(error));
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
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
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 ? 0 : errno;
}

void replaceFile(const std::string& path, const std::function<void(const std::string& tempPath)>& write)
{
    const fs::path target(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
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
    if (!error && ::rename(tempName.c_str(), path.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(tempName.c_str());
        throw XlsFileError(xlsWriteErrorText(path, std::strerror(error)));
    }
}
