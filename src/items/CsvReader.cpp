#include "items/CsvReader.h"

#include "items/FileAccess.h"
#include "items/TextDecoder.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr std::size_t kPiece = 1 << 20;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Bytes of a plain field that need no look: everything but the separators and quotes.
bool plain(char c) { return c != ',' && c != '\r' && c != '\n' && c != '"'; }

// A text read from its start in pieces, each handed to `use` until it answers false; as often
// as asked.
using PieceUse = std::function<bool(std::string_view piece)>;
using Pieces = std::function<void(const PieceUse& use)>;

// The file's pieces, read anew each time.
Pieces filePieces(const std::string& path)
{
    return [path](const PieceUse& use) {
        InputFile file(path);
        if (file.size() > kMaxCsvBytes)
            throw FileFormatError("檔案大於 " + std::to_string(kMaxCsvBytes >> 20) + " MB");
        auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
        while (const std::size_t n = file.read(buffer.get(), kPiece))
            if (!use(std::string_view(buffer.get(), n)))
                return;
    };
}

// True when the whole text is text in the encoding.
bool isTextIn(const Pieces& pieces, const std::string& encoding)
{
    TextDecoder decoder(encoding);
    std::string discarded;
    bool ok = true;
    pieces([&](std::string_view piece) {
        discarded.clear();
        ok = decoder.decode(piece, discarded);
        return ok;
    });
    return ok && decoder.finish();
}

// The encoding to read the text in (after a byte-order mark), or nothing.
std::optional<std::string> encodingOf(const Pieces& pieces, bool byteOrderMark)
{
    if (byteOrderMark || isTextIn(pieces, "UTF-8"))
        return "UTF-8";
    if (!codepage::activeIsUtf8() && isTextIn(pieces, codepage::active()))
        return codepage::active();
    if (isTextIn(pieces, "CP950"))
        return "CP950";
    return std::nullopt;
}

void readCsv(ItemSheet& sheet, const Pieces& pieces)
{
    bool byteOrderMark = false;
    pieces([&](std::string_view piece) {
        byteOrderMark = piece.substr(0, kUtf8Bom.size()) == kUtf8Bom;
        return false;
    });
    const std::optional<std::string> encoding = encodingOf(pieces, byteOrderMark);
    if (!encoding)
        throw FileFormatError("不是 UTF-8 或 Big5 (CP950) 編碼的文字檔");

    std::uint64_t r = 0;
    CsvParser parser([&](std::vector<std::string>& fields) {
        if (sheet.endedBefore(r))
            return false;
        for (std::size_t c = 0; c < fields.size(); ++c)
            sheet.set(r, c, fields[c]);
        ++r;
        return true;
    });
    TextDecoder decoder(*encoding);
    bool first = true;
    std::string text;
    pieces([&](std::string_view piece) {
        // Text after a byte-order mark is taken as UTF-8 unchecked, as it always was.
        if (byteOrderMark) {
            if (first)
                piece.remove_prefix(kUtf8Bom.size());
            first = false;
            return parser.feed(piece);
        }
        text.clear();
        // The whole text was found to decode: unless the file changed meanwhile.
        if (!decoder.decode(piece, text))
            throw FileFormatError("檔案在讀取時改變了");
        return parser.feed(text);
    });
    parser.finish();
}

} // namespace

void CsvParser::endField()
{
    row_.push_back(std::move(field_));
    field_.clear();
}

bool CsvParser::endRow()
{
    endField();
    const bool more = onRow_(row_);
    row_.clear();
    lineHasContent_ = false;
    stopped_ = !more;
    return more;
}

bool CsvParser::feed(std::string_view s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (!stopped_ && i < n) {
        const char c = s[i];
        if (afterCr_) {
            afterCr_ = false;
            if (c == '\n') {
                ++i;
                continue;
            }
        }
        switch (state_) {
        case State::Quoted: {
            // Up to the next quote: "" stands for one quote, any other closes the field.
            const std::size_t quote = std::min(s.find('"', i), n);
            field_.append(s.substr(i, quote - i));
            i = quote;
            if (i < n) {
                state_ = State::QuoteInQuoted;
                ++i;
            }
            continue;
        }
        case State::QuoteInQuoted:
            if (c == '"') {
                field_.push_back('"');
                state_ = State::Quoted;
                ++i;
                continue;
            }
            state_ = State::Field; // text after the closing quote is kept as it comes
            break;
        case State::Field: break;
        }
        if (c == '"' && field_.empty()) {
            state_ = State::Quoted;
            lineHasContent_ = true;
            ++i;
        } else if (c == ',') {
            endField();
            lineHasContent_ = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            afterCr_ = c == '\r';
            ++i;
            endRow();
        } else {
            // A quote inside a field that holds text already is text too.
            const std::size_t start = i++;
            while (i < n && plain(s[i]))
                ++i;
            field_.append(s.substr(start, i - start));
            lineHasContent_ = true;
        }
    }
    return !stopped_;
}

void CsvParser::finish()
{
    // An unclosed quote keeps what is there.
    if (!stopped_ && (lineHasContent_ || !row_.empty()))
        endRow();
}

CsvRows parseCsv(std::string_view bytes)
{
    CsvRows rows;
    CsvParser parser([&](std::vector<std::string>& row) {
        rows.push_back(std::move(row));
        return true;
    });
    parser.feed(bytes);
    parser.finish();
    return rows;
}

ItemSheet readCsvFile(const std::string& path)
{
    return readSheet(path, [&](ItemSheet& sheet) { readCsv(sheet, filePieces(path)); });
}

ItemSheet readCsvText(const std::string& name, std::string_view bytes)
{
    return readSheet(name, [&](ItemSheet& sheet) {
        readCsv(sheet, [bytes](const PieceUse& use) {
            for (std::size_t at = 0; at < bytes.size(); at += kPiece)
                if (!use(bytes.substr(at, kPiece)))
                    return;
        });
    });
}
