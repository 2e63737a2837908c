/*
 * Converts a label layout and its printer's calibration to and from a JSON text, and reads and
 * writes that text as a file. Writing walks every field of the Barcode5Setup and
 * PrinterCalibration table descriptors, turning font columns into objects and colour columns into
 * "#RRGGBB" or "system:N". Reading starts from the row of a new layout and lets readRecord
 * overwrite only the fields the object names; requireStorable and calibrationOf then check the
 * result. Per-field readers throw Refused, which readRecord and fontOf turn into ELayoutFileError
 * naming the field and its value; unknown keys become notes gathered in a Reading.
 */
#include "labels/LayoutFile.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "labels/Barcode5Setup.h"
#include "labels/LabelLists.h"
#include "labels/PrintQuality.h"
#include "labels/PrinterCalibration.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"

namespace {

// A text counts as a layout file only when its top object maps this key to kFormat;
// layoutOfFileText refuses anything else before reading a field.
const char* const kFormatKey = "format";
const char* const kFormat = "tolvane-layout";
const char* const kVersionKey = "version";
// Written into every file; on reading, the version key is among the silent keys, so it is skipped
// without a note.
constexpr int kVersion = 1;
const char* const kCalibrationKey = "calibration";
// The calibration's printer is the layout's.
const char* const kCalibrationPrinter = "printerName";
// 1 << 20 is 1048576 bytes; readLayoutFile refuses a larger file before opening it.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20; // far more than any layout takes

// A value its field cannot take: why, in UTF-8. The reader adds the field and the value.
struct Refused {
    // Holds only the reason; fieldError adds the field name and the shown value.
    std::string why;
};

// Caught by fontOf and readRecord, which wrap the reason with the key being read.
[[noreturn]] void refuse(std::string why) { throw Refused{std::move(why)}; }

std::string utf8(const QString& text) { return text.toStdString(); }
QString qText(const std::string& utf8Text) { return QString::fromStdString(utf8Text); }

bool endsWith(const std::string& text, std::string_view suffix)
{
    // The size test comes first so that the offset given to compare cannot wrap below zero;
    // "labelFont" ends with "Font", "Font" alone does too.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Columns named ...Font hold a Windows LOGFONTA and columns named ...Color a Windows colour;
// both are written the way people read them.
bool isFontColumn(const dbFieldDescriptor& f)
{
    // Both the type and the name must match; a byte-array column not named ...Font is written as
    // hex.
    return f.type() == dbFieldDescriptor::tpArrayOfByte && endsWith(f.name(), "Font");
}
bool isColorColumn(const dbFieldDescriptor& f)
{
    return f.type() == dbFieldDescriptor::tpInt4 && endsWith(f.name(), "Color");
}

// The members of LOGFONTA besides its face name, in its own order.
struct FontMember {
    const char* key;
    // Each entry sets exactly one of wide and small; fontValue and fontOf test wide first.
    std::int32_t LogFont::*wide;  // a 32-bit member, or
    std::uint8_t LogFont::*small; // a byte
    // Only 0 and 1 become false and true, so other byte values survive a round trip as numbers.
    bool flag;                    // a byte that is a yes or no
};
// clang-format off
constexpr FontMember kFontMembers[] = {
    {"height", &LogFont::height, nullptr, false},           {"width", &LogFont::width, nullptr, false},
    {"escapement", &LogFont::escapement, nullptr, false},   {"orientation", &LogFont::orientation, nullptr, false},
    {"weight", &LogFont::weight, nullptr, false},           {"italic", nullptr, &LogFont::italic, true},
    {"underline", nullptr, &LogFont::underline, true},      {"strikeOut", nullptr, &LogFont::strikeOut, true},
    {"charSet", nullptr, &LogFont::charSet, false},         {"outPrecision", nullptr, &LogFont::outPrecision, false},
    {"clipPrecision", nullptr, &LogFont::clipPrecision, false}, {"quality", nullptr, &LogFont::quality, false},
    {"pitchAndFamily", nullptr, &LogFont::pitchAndFamily, false},
};
// clang-format on
static_assert(std::size(kFontMembers) == 13, "LOGFONTA has 13 members besides its face name");
// The face is text in the active code page, so it is handled apart from the numeric members.
const char* const kFaceKey = "face";

// ---- writing ----------------------------------------------------------------------------

QJsonValue textValue(const char* text) { return qText(codepage::toUtf8(text ? text : "")); }

// "#RRGGBB" for a colour of its own, "system:N" for the desktop's colour N.
QJsonValue colorValue(std::int32_t color)
{
    // A zero top byte means a colour of its own. A value whose low byte is N and whose other bits
    // equal kSystemFlag is written as "system:N". Any other value stays a plain number, which
    // colorOf accepts back as an integer.
    const auto u = static_cast<std::uint32_t>(color);
    if ((u & 0xFF000000u) == 0)
        return QString::asprintf("#%02X%02X%02X", wincolor::red(color), wincolor::green(color), wincolor::blue(color));
    if ((u & 0xFFFFFF00u) == static_cast<std::uint32_t>(wincolor::kSystemFlag))
        return QString("system:%1").arg(u & 0xFFu);
    return color; // no window makes it; kept as it is
}

// An italic of 1 is written true, an italic of 255 stays 255, and reading restores each.
QJsonValue fontValue(const LogFont& font)
{
    QJsonObject o;
    o[kFaceKey] = qText(codepage::toUtf8(font.faceName));
    for (const FontMember& m : kFontMembers) {
        if (m.wide)
            o[m.key] = font.*m.wide;
        else if (m.flag && font.*m.small <= 1)
            o[m.key] = font.*m.small == 1;
        else
            o[m.key] = font.*m.small;
    }
    return o;
}

// Returns the JSON for one column. Font bytes are decoded only at exactly LogFont::kSize bytes;
// any other length, and every other byte array, becomes lowercase hex, so bytes 0x1A 0xFF give
// "1aff".
QJsonValue jsonOf(const dbFieldDescriptor& f, const void* record)
{
    using F = dbFieldDescriptor;
    switch (f.type()) {
    case F::tpString: return textValue(f.in<const char*>(record));
    case F::tpInt1: return f.in<std::int8_t>(record);
    case F::tpInt2: return f.in<std::int16_t>(record);
    case F::tpInt4: return isColorColumn(f) ? colorValue(f.in<std::int32_t>(record)) : f.in<std::int32_t>(record);
    case F::tpReal8: return f.in<double>(record);
    case F::tpBool: return f.in<bool>(record);
    case F::tpArrayOfByte: {
        const dbByteArray& bytes = f.in<dbByteArray>(record);
        if (isFontColumn(f) && bytes.size() == LogFont::kSize)
            return fontValue(decodeLogFont(bytes));
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex());
    }
    }
    // Reached only for a type that none of the cases above handle.
    throw std::logic_error("no such field type");
}

// Every field of a record but those named in `skipped`.
QJsonObject jsonOf(const dbTableDescriptor& table, const void* record, std::string_view skipped = {})
{
    // QJsonObject keeps its keys sorted, so the file lists columns alphabetically, not in table
    // order.
    QJsonObject o;
    for (const dbFieldDescriptor& f : table.fields())
        if (f.name() != skipped)
            o[qText(f.name())] = jsonOf(f, record);
    return o;
}

// The printer name is left empty; layoutFileText also leaves that column out, since the
// calibration belongs to the layout's own printer.
PrinterCalibration calibrationRow(const PageCalibration& c) { return {"", c.horizontal, c.vertical, c.scale}; }

// ---- reading ----------------------------------------------------------------------------

// A value as the file writes it, short enough for a message.
std::string shownValue(const QJsonValue& value)
{
    // Wrapping the value in an array lets a lone scalar be serialised; substr drops the brackets,
    // so the string abc shows as "abc" with its quotes.
    std::string text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
    text = text.substr(1, text.size() - 2);
    constexpr std::size_t kShown = 40;
    // The limit counts UTF-16 units of the text, not UTF-8 bytes.
    if (QString::fromStdString(text).size() > static_cast<qsizetype>(kShown))
        text = utf8(QString::fromStdString(text).left(kShown)) + "…";
    return text;
}

// A field that refuses its value; a value missing from the file is not shown.
ELayoutFileError fieldError(const std::string& field, const QJsonValue& value, const std::string& why)
{
    // A key absent from the object yields an undefined value, and the message then names only the
    // field.
    const std::string shown = value.isUndefined() ? std::string() : " 的值 " + shownValue(value);
    return ELayoutFileError(codepage::fromUtf8("欄位 " + field + shown + " 不能用: " + why));
}

bool allOf(const QString& text, int (*isDigit)(int))
{
    // Non-ASCII characters are refused before the ctype test, so full-width digits do not count;
    // the cast to unsigned char keeps the argument in the range the ctype functions accept.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [&](QChar c) {
        return c.unicode() < 0x80 && isDigit(static_cast<unsigned char>(c.toLatin1()));
    });
}

// A text in the active code page.
std::string textOf(const QJsonValue& v)
{
    if (!v.isString())
        refuse("必須是文字 (用雙引號括住).");
    const std::string text = utf8(v.toString());
    // The record keeps the text as a const char*, so an embedded NUL would silently cut it short.
    if (text.find('\0') != std::string::npos)
        refuse("不能含有 NUL 字元.");
    // Converts from UTF-8 to the active code page; an empty result means some character has no
    // place in it.
    const std::optional<std::string> converted = codepage::convertExactly(text, "UTF-8", codepage::active().c_str());
    if (!converted)
        refuse("含有目前的字碼頁 (" + codepage::active() + ") 沒有的字元.");
    return *converted;
}

long long integerOf(const QJsonValue& v, long long min, long long max)
{
    const double d = v.toDouble();
    // The negated comparison refuses NaN too.
    if (!v.isDouble() || !(d >= static_cast<double>(min) && d <= static_cast<double>(max)) || std::trunc(d) != d)
        refuse("必須是 " + std::to_string(min) + " 到 " + std::to_string(max) + " 之間的整數.");
    return static_cast<long long>(d);
}

template <class Int> Int integerOf(const QJsonValue& v)
{
    return static_cast<Int>(integerOf(v, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

double numberOf(const QJsonValue& v)
{
    if (!v.isDouble())
        refuse("必須是數值.");
    return v.toDouble();
}

bool boolOf(const QJsonValue& v)
{
    if (!v.isBool())
        refuse("必須是 true 或 false.");
    return v.toBool();
}

std::int32_t colorOf(const QJsonValue& v)
{
    if (v.isDouble())
        return integerOf<std::int32_t>(v);
    // A non-string gives an empty text here, which matches neither form and ends in the refusal.
    const QString text = v.toString();
    if (text.size() == 7 && text.startsWith('#') && allOf(text.mid(1), std::isxdigit)) {
        // "#FF8000" gives rgb 0xFF8000, whose shifted values go to wincolor::rgb.
        const uint rgb = text.mid(1).toUInt(nullptr, 16);
        return wincolor::rgb(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
    }
    const QString system = "system:";
    // "system:" followed by one to three digits; "system:256" passes the digit test but fails the
    // index check and is refused.
    if (text.startsWith(system) && text.size() <= system.size() + 3 && allOf(text.mid(system.size()), std::isdigit)) {
        const uint index = text.mid(system.size()).toUInt();
        if (index <= 0xFF)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(wincolor::kSystemFlag) | index);
    }
    refuse("必須是 \"#RRGGBB\" (紅綠藍各兩個十六進位數字) 或 \"system:N\" (桌面的第 N 個系統顏色).");
}

dbByteArray hexBytesOf(const QJsonValue& v)
{
    const QString hex = v.toString();
    // allOf refuses an empty text, so the empty case is allowed separately and gives an empty
    // array; an odd length is refused.
    if (!v.isString() || hex.size() % 2 != 0 || !(hex.isEmpty() || allOf(hex, std::isxdigit)))
        refuse("必須是十六進位數字的文字.");
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return dbByteArray(bytes.begin(), bytes.end());
}

// The reading of one file: the keys it skipped and the texts the record points to.
struct Reading {
    std::vector<std::string> notes;
    // A deque never moves its elements on push_back, so the c_str pointers stored in the record
    // stay valid while more texts are added.
    std::deque<std::string> texts;

    void skip(const std::string& key) { notes.push_back(codepage::fromUtf8("略過不認得的欄位 \"" + key + "\".")); }
};

// The font of a column from its object, each member missing keeping the one of `font`.
LogFont fontOf(const QJsonValue& v, LogFont font, const std::string& column, Reading& reading)
{
    if (!v.isObject())
        refuse("必須是字型的物件 {\"face\": ..., \"height\": ..., ...}.");
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        try {
            if (key == kFaceKey) {
                font.faceName = textOf(*it);
                // kFaceSize includes the terminating NUL, so the face may hold at most kFaceSize -
                // 1 bytes.
                if (font.faceName.size() >= LogFont::kFaceSize)
                    refuse("字型名稱最多 " + std::to_string(LogFont::kFaceSize - 1) + " 個位元組.");
                continue;
            }
            const auto m = std::find_if(std::begin(kFontMembers), std::end(kFontMembers),
                                        [&](const FontMember& member) { return key == member.key; });
            if (m == std::end(kFontMembers))
                reading.skip(column + "." + key);
            else if (m->wide)
                font.*m->wide = integerOf<std::int32_t>(*it);
            else
                font.*m->small = it->isBool() ? static_cast<std::uint8_t>(it->toBool()) : integerOf<std::uint8_t>(*it);
        } catch (const Refused& r) {
            // The message names the member as column.key, e.g. "labelFont.height".
            throw fieldError(column + "." + key, *it, r.why);
        }
    }
    return font;
}

// Stores one JSON value into the record's field of descriptor f, throwing Refused when the value
// does not fit the field's type.
void readField(const dbFieldDescriptor& f, const QJsonValue& v, void* record, Reading& reading)
{
    using F = dbFieldDescriptor;
    switch (f.type()) {
    case F::tpString:
        // The text is kept in the Reading and the record points to it, so the Reading must outlive
        // every use of the record.
        reading.texts.push_back(textOf(v));
        f.in<const char*>(record) = reading.texts.back().c_str();
        return;
    case F::tpInt1: f.in<std::int8_t>(record) = integerOf<std::int8_t>(v); return;
    case F::tpInt2: f.in<std::int16_t>(record) = integerOf<std::int16_t>(v); return;
    case F::tpInt4: f.in<std::int32_t>(record) = isColorColumn(f) ? colorOf(v) : integerOf<std::int32_t>(v); return;
    case F::tpReal8: f.in<double>(record) = numberOf(v); return;
    case F::tpBool: f.in<bool>(record) = boolOf(v); return;
    case F::tpArrayOfByte: {
        dbByteArray& bytes = f.in<dbByteArray>(record);
        // Whether a ...Font column is read as an object depends on the length of the bytes already
        // in the record, which comes from the initial layout.
        if (isFontColumn(f) && bytes.size() == LogFont::kSize)
            bytes = encodeLogFontBytes(fontOf(v, decodeLogFont(bytes), f.name(), reading));
        else
            bytes = hexBytesOf(v);
        return;
    }
    }
    throw std::logic_error("no such field type");
}

// The fields of a record that the object names, every other keeping its value. A key that is
// no field, or names `unread` (a field the file does not set), is skipped with a note unless
// it is one of `silent`. `prefix` goes before keys in messages.
void readRecord(const dbTableDescriptor& table, const QJsonObject& o, void* record, Reading& reading,
                std::string_view unread, const std::vector<std::string>& silent, const std::string& prefix = {})
{
    const auto& fields = table.fields();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        const auto f = std::find_if(fields.begin(), fields.end(),
                                    [&](const dbFieldDescriptor& d) { return d.name() == key && key != unread; });
        if (f == fields.end()) {
            // Silent keys are those the caller reads itself, such as format, version and
            // calibration.
            if (std::find(silent.begin(), silent.end(), key) == silent.end())
                reading.skip(prefix + key);
            continue;
        }
        try {
            readField(*f, *it, record, reading);
        } catch (const Refused& r) {
            throw fieldError(prefix + key, *it, r.why);
        }
    }
}

// What the label window would refuse to store, or cannot show: a sheet that cannot be laid
// out, an entry beyond its list.
void requireStorable(const LabelLayout& layout, const QJsonObject& o)
{
    // Builds the error from the value the file gave for the named key, or from no value when the
    // key is missing.
    const auto field = [&](const char* name, const std::string& why) {
        return fieldError(name, o.value(qText(name)), why);
    };
    try {
        requireSheetLayout(layout);
    } catch (const ESheetLayoutError& e) {
        throw field(layoutFieldName(e.field()), codepage::toUtf8(e.what()));
    }
    struct Entry {
        const char* column;
        int LabelLayout::*member;
        int last;
        const char* list;
    };
    const Entry entries[] = {
        {"code", &LabelLayout::code, kBarcodeTypeCount - 1, "條碼形式清單的項目 (0 是 Code 128B)"},
        {"pageSize", &LabelLayout::pageSize, kPaperCount - 1, "紙張清單的項目 (1 是 A4, 8 是自定, 9 是捲筒)"},
    };
    for (const Entry& e : entries)
        if (layout.*e.member < -1 || layout.*e.member > e.last)
            throw field(e.column,
                        "必須是 -1 到 " + std::to_string(e.last) + " 之間的整數: " + e.list + ", -1 是沒有選擇.");
    try {
        // The stored integer is turned into text and passed through the parser, so that parser's
        // rules decide what is accepted.
        barWidthReductionOf(IntToStr(layout.barWidthReduction));
    } catch (const EBarWidthReductionError& e) {
        throw field("barWidthReduction", codepage::toUtf8(e.what()));
    }
}

PageCalibration calibrationOf(const QJsonObject& o, const LabelLayout& layout, Reading& reading)
{
    // A file without calibration gives the default calibration, not an error.
    const QJsonValue v = o.value(kCalibrationKey);
    if (v.isUndefined())
        return {};
    if (!v.isObject())
        throw fieldError(kCalibrationKey, v, "必須是物件 {\"horizontal\": ..., \"vertical\": ..., \"scale\": ...}.");
    // Starts from the default calibration, so missing members keep its values; printerName is
    // passed as `unread`, so a printerName key inside the object is only noted.
    PrinterCalibration row = calibrationRow({});
    readRecord(dbDescriptorOf<PrinterCalibration>(), v.toObject(), &row, reading, kCalibrationPrinter, {},
               std::string(kCalibrationKey) + ".");
    const PageCalibration c{row.horizontal, row.vertical, row.scale};
    try {
        requireCalibration(c);
    } catch (const ECalibrationError& e) {
        const char* names[] = {"horizontal", "vertical", "scale"};
        // e.field() indexes names, so it must be 0, 1 or 2.
        throw fieldError(std::string(kCalibrationKey) + "." + names[e.field()], v.toObject().value(names[e.field()]),
                         codepage::toUtf8(e.what()));
    }
    // Only a printer named in the layout has a calibration; the default printer has none.
    if (layout.printerName.empty() && c != PageCalibration{}) {
        reading.notes.push_back(codepage::msg("版面沒有指定印表機 (printerName), 略過它的校正."));
        return {};
    }
    return c;
}

// "第 N 行" of a position in the text, for a person looking for it in an editor.
std::string lineOf(std::string_view text, int offset)
{
    // The offset is clamped to the text; an offset of 10 in "{\n\"a\": 1,\n\"b\"" counts two
    // newlines before it and gives "第 3 行".
    const auto end = text.begin() + std::min<std::ptrdiff_t>(std::max(offset, 0), std::ssize(text));
    return "第 " + std::to_string(std::count(text.begin(), end, '\n') + 1) + " 行";
}

std::string shownPath(const std::string& path) { return codepage::fromUtf8(path); }

} // namespace

// Format and version are set after the columns, so they replace any column with the same name.
std::string layoutFileText(const LayoutFileContent& content)
{
    const Barcode5Setup row = rowOf(content.layout);
    QJsonObject o = jsonOf(dbDescriptorOf<Barcode5Setup>(), &row);
    o[kFormatKey] = kFormat;
    o[kVersionKey] = kVersion;
    const PrinterCalibration calibration = calibrationRow(content.calibration);
    o[kCalibrationKey] = jsonOf(dbDescriptorOf<PrinterCalibration>(), &calibration, kCalibrationPrinter);
    return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

ReadLayoutFile layoutOfFileText(std::string_view text)
{
    QJsonParseError parsed;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &parsed);
    if (parsed.error != QJsonParseError::NoError)
        throw ELayoutFileError(codepage::fromUtf8("不是正確的 JSON 文字 (" + lineOf(text, parsed.offset) + ")."));
    // A non-object document gives an empty object, so the format check refuses it as well.
    if (!document.isObject() || document.object().value(kFormatKey) != QJsonValue(kFormat))
        throw ELayoutFileError(codepage::fromUtf8("不是條碼列印系統的版面檔案 (沒有 \"" + std::string(kFormatKey) +
                                                  "\": \"" + kFormat + "\")."));
    const QJsonObject o = document.object();

    Reading reading;
    // Starting from a new layout's row means every key the file leaves out keeps the value a new
    // layout has.
    const LabelLayout initial = initialLayout();
    Barcode5Setup row = rowOf(initial);
    readRecord(dbDescriptorOf<Barcode5Setup>(), o, &row, reading, {}, {kFormatKey, kVersionKey, kCalibrationKey});
    ReadLayoutFile read;
    read.content.layout = layoutOf(row);
    // Checked before the calibration, so a sheet error is reported even when the calibration is
    // also wrong.
    requireStorable(read.content.layout, o);
    read.content.calibration = calibrationOf(o, read.content.layout, reading);
    read.notes = std::move(reading.notes);
    return read;
}

void writeLayoutFile(const std::string& path, const LayoutFileContent& content)
{
    const std::string text = layoutFileText(content);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file whole.
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !file.commit()) {
        std::error_code ec;
        const auto folder = std::filesystem::path(path).parent_path();
        // is_directory with an error code does not throw; a missing folder gets its own message,
        // any other failure carries Qt's error text.
        const std::string why = !folder.empty() && !std::filesystem::is_directory(folder, ec)
                                    ? "資料夾不存在"
                                    : "無法寫入 (" + utf8(file.errorString()) + ")";
        throw ELayoutFileError(codepage::msg("無法寫入版面檔案 ") + shownPath(path) + ": " + codepage::fromUtf8(why));
    }
}

ReadLayoutFile readLayoutFile(const std::string& path)
{
    const auto refused = [&](const std::string& why) {
        return ELayoutFileError(codepage::msg("無法讀取版面檔案 ") + shownPath(path) + ": " + why);
    };
    std::error_code ec;
    // With an error code, a failed status gives a type for which exists is false, so any stat
    // failure reads as a missing file.
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        throw refused(codepage::msg("檔案不存在."));
    if (std::filesystem::is_directory(status))
        throw refused(codepage::msg("是資料夾, 不是檔案."));
    if (!std::filesystem::is_regular_file(status))
        throw refused(codepage::msg("不是一般檔案."));
    // On failure, file_size with an error code returns the largest uintmax_t, which also exceeds
    // the limit and is refused as too big.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes)
        throw refused(codepage::msg("檔案大於 1 MB, 不是版面檔案."));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open reads as empty with failbit set and no eofbit, and is refused
    // here.
    if (!in && !in.eof())
        throw refused(codepage::msg("無法讀取."));
    try {
        ReadLayoutFile read = layoutOfFileText(text);
        for (std::string& note : read.notes)
            note = codepage::msg("版面檔案 ") + shownPath(path) + ": " + note;
        return read;
    } catch (const ELayoutFileError& e) {
        // The inner message is already in the active code page; it only gains the path prefix.
        throw refused(e.what());
    }
}
