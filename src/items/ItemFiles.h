#pragma once
// The item file formats: what the file dialogs offer, how a file is read whatever
// saved it, and how the list is written in the chosen format.
#include "items/ItemSheet.h"

#include <optional>
#include <string>
#include <vector>

class StringGrid;

enum class ItemFileFormat { Xls, Xlsx, Ods, Csv };

struct ItemFileType {
    ItemFileFormat format;
    const char* filterName;  // UTF-8, as the file dialogs show it
    const char* description; // UTF-8, as messages name it
    const char* suffix;      // without the dot
    bool exported;           // offered by the export
    int maxItems;            // what one worksheet of the format holds; 0: no limit
};

// In the order the dialogs list them; import offers all, export all but .ods.
const std::vector<ItemFileType>& itemFileTypes();
const ItemFileType& itemFileType(ItemFileFormat format);

// The format a file name's extension names (any case), if it names one.
std::optional<ItemFileFormat> formatOfName(const std::string& path);

// Reads the first worksheet of a file. The content decides where it is unambiguous, so a
// workbook with the wrong extension still reads: a compound file is an Excel 97-2003
// workbook, a zip an .xlsx or .ods by its parts. Text files go by the extension, or by
// the chosen format when the extension names none: .csv is comma-separated text,
// anything else an Excel 97-2003 workbook. Raises XlsFileError naming the file when it
// cannot be read, at once for a path that is no regular file (a folder, a named pipe, a
// device).
ItemSheet readItemFile(const std::string& path, ItemFileFormat chosen = ItemFileFormat::Xls);

// Reads comma-separated text from an open stream (standard input) to its end, by the rules of
// a .csv file; `name` names the stream in messages. A workbook is refused: only text comes
// through a pipe. Raises XlsFileError.
ItemSheet readItemStream(int descriptor, const std::string& name);

// Writes eGrid (grid column 1 = sheet column A, grid row 0 = sheet row 1) in the format.
// The file is replaced only by a complete new one. Raises XlsFileError naming the file
// when the grid does not fit the format or the file cannot be written.
void writeItemFile(const std::string& path, const StringGrid& eGrid, ItemFileFormat format);
