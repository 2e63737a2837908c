#pragma once
// Reading an item file and replacing one safely.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A regular file open for reading. Whatever else the path names (nothing, a folder, a named
// pipe, a device, a socket) is refused with FileFormatError saying what it is, at once:
// nothing is opened that could wait for a writer or never end.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t size() const { return size_; }
    // Up to size bytes; 0 at the end. Raises FileFormatError when reading fails.
    std::size_t read(char* buffer, std::size_t size);
    int descriptor() const { return fd_; }
    // Leaves the descriptor open for the owner it was handed to.
    void release() { fd_ = -1; }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The bytes of a regular file of at most maxBytes. Raises FileFormatError saying why
// not (as InputFile does, too large, unreadable).
std::string readFileBytes(const std::string& path, std::size_t maxBytes);

// Everything an open stream (standard input, the one stream item files come through) holds
// until its end. Raises FileFormatError when it holds more than maxBytes or cannot be read.
std::string readStreamBytes(int descriptor, std::size_t maxBytes);

// Writes the bytes to path; 0 on success, else the errno of the failure.
int writeFileBytes(const std::string& path, const std::string& bytes);

// Makes a new file at path: write(tempPath) writes it beside the target under a
// temporary name, which is then moved over the target, so a failure (an exception from
// write, or a file system error) leaves any earlier file as it was and no temporary
// file behind. Raises XlsFileError naming the file when the file system fails.
void replaceFile(const std::string& path, const std::function<void(const std::string& tempPath)>& write);
