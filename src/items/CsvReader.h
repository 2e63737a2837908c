#pragma once
// Comma-separated item files, the way spreadsheet programs write them: quoted fields may
// hold commas, doubled quotes and line breaks; lines end in CRLF, LF or CR.
#include "items/ItemSheet.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using CsvRows = std::vector<std::vector<std::string>>;

// Splits text handed over in pieces into rows of fields; bytes are kept as they are. A
// piece may end anywhere, inside a quoted field or between CR and LF.
class CsvParser {
public:
    // onRow answers false when no more rows are wanted.
    using OnRow = std::function<bool(std::vector<std::string>& row)>;
    explicit CsvParser(OnRow onRow) : onRow_(std::move(onRow)) {}

    // False once no more rows are wanted.
    bool feed(std::string_view text);
    // The text has ended: its last line needs no line end.
    void finish();

private:
    enum class State { Field, Quoted, QuoteInQuoted };
    void endField();
    bool endRow();

    OnRow onRow_;
    State state_ = State::Field;
    bool afterCr_ = false;        // a line just ended in CR: an LF next belongs to it
    bool lineHasContent_ = false; // tells a blank line from the end of the text
    bool stopped_ = false;
    std::vector<std::string> row_;
    std::string field_;
};

// The whole text's rows.
CsvRows parseCsv(std::string_view bytes);

// The largest comma-separated text an import reads.
constexpr std::size_t kMaxCsvBytes = 512 << 20;

// Reads a file's rows into a sheet. The file's encoding is found from its bytes: a UTF-8
// byte-order mark or valid UTF-8 means UTF-8; otherwise the active code page, then Big5
// (code page 950, what Excel saves on Traditional-Chinese Windows), when every byte
// sequence converts. The file is read in pieces, never held whole. Raises XlsFileError
// naming the file when it cannot be read, is in no such encoding, or breaks a limit of
// ItemSheet (a NUL in a cell among them).
ItemSheet readCsvFile(const std::string& path);

// The same for a text already read (from standard input); `name` names it in messages.
ItemSheet readCsvText(const std::string& name, std::string_view bytes);
