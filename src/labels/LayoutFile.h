#pragma once
// The layout file: a stored layout as a small JSON text that people read, edit, keep beside
// their scripts and carry to another database or to `tolvane print --layout`.
//
// Its keys are the stored columns of Barcode5Setup, written from the table's declaration, so
// that a column added to the table is in every file written afterwards; "calibration" holds
// the calibration of the layout's printer. Reading is strict about values and lenient about
// keys: a key the program does not know is skipped with a note, a missing key keeps the value
// a new layout has, and a value its column cannot take refuses the whole file, naming the
// column.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "labels/LabelLayout.h"
#include "platform/qt/PagePrinter.h"

struct LayoutFileContent {
    LabelLayout layout;
    PageCalibration calibration; // of the layout's printer
};

struct ReadLayoutFile {
    LayoutFileContent content;
    std::vector<std::string> notes; // what was skipped, one line each (active code page)
};

// A layout file that cannot be read or written. The message is meant for the user (active
// code page).
class ELayoutFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's text (UTF-8 JSON).
std::string layoutFileText(const LayoutFileContent& content);
// What a file's text holds; ELayoutFileError says why when it is no layout file or a value
// is refused.
ReadLayoutFile layoutOfFileText(std::string_view utf8);

// Writes the file at path (file system bytes); an earlier file is replaced only by a complete
// new one. ELayoutFileError names the file.
void writeLayoutFile(const std::string& path, const LayoutFileContent& content);
// Reads the regular file at path: anything else (a folder, a named pipe, a device) is refused
// at once. ELayoutFileError names the file.
ReadLayoutFile readLayoutFile(const std::string& path);
