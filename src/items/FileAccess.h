#pragma once
// Reading a whole item file and replacing one safely.
#include <cstddef>
#include <functional>
#include <string>

// The bytes of a regular file of at most maxBytes. Raises FileFormatError saying why
// not (missing, a folder, too large, unreadable).
std::string readFileBytes(const std::string& path, std::size_t maxBytes);

// Writes the bytes to path; 0 on success, else the errno of the failure.
int writeFileBytes(const std::string& path, const std::string& bytes);

// Makes a new file at path: write(tempPath) writes it beside the target under a
// temporary name, which is then moved over the target, so a failure (an exception from
// write, or a file system error) leaves any earlier file as it was and no temporary
// file behind. Raises XlsFileError naming the file when the file system fails.
void replaceFile(const std::string& path, const std::function<void(const std::string& tempPath)>& write);
