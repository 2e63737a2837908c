#pragma once
// A spreadsheet file that cannot be read or written. The message names the file and is
// in the active code page, ready to be shown to the user.
#include <stdexcept>
#include <string>

class XlsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that breaks the rules of its format or a limit of the import. what() is the
// reason in UTF-8, without the file's name; the public readers turn it into XlsFileError.
class FileFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "無法讀取檔案 <name>: <reason>" in the active code page; path and reason in UTF-8.
std::string xlsReadErrorText(const std::string& path, const std::string& reason);
std::string xlsWriteErrorText(const std::string& path, const std::string& reason);
