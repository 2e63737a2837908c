#include "items/XmlEncoding.h"

#include "items/XlsFileError.h"
#include "items/ZipPackage.h"

#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The value of encoding="..." in an XML declaration at the start of head.
std::string_view declaredEncoding(std::string_view head)
{
    if (head.substr(0, 5) != "<?xml" || head.size() < 6 || !std::strchr(" \t\r\n", head[5]) || head[5] == '\0')
        return {};
    const std::size_t close = head.find("?>");
    const std::string_view declaration = head.substr(0, close);
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    std::size_t i = at + 8;
    auto skipSpace = [&] {
        while (i < declaration.size() && std::strchr(" \t\r\n", declaration[i]))
            ++i;
    };
    skipSpace();
    if (i >= declaration.size() || declaration[i] != '=')
        return {};
    ++i;
    skipSpace();
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const std::size_t end = declaration.find(declaration[i], i + 1);
    if (end == std::string_view::npos)
        return {};
    return declaration.substr(i + 1, end - i - 1);
}

// An encoding's name as a message may show it: a file can put anything there.
std::string shownName(std::string_view name)
{
    const bool plain = name.size() <= 40 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
                           return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':';
                       });
    return plain ? std::string(name) : "?";
}

// A UTF-16 surrogate that pairs with nothing is no text either, but the decoder keeps it and
// Qt's conversion to UTF-8 turns it into '?', which could make markup of it ("<?").
std::string utf8Of(const QString& text)
{
    QString sound = text;
    for (qsizetype i = 0; i < sound.size(); ++i) {
        if (sound[i].isHighSurrogate() && i + 1 < sound.size() && sound[i + 1].isLowSurrogate())
            ++i;
        else if (sound[i].isSurrogate())
            sound[i] = QChar::ReplacementCharacter;
    }
    return sound.toStdString();
}

class Utf8Reader : public PartReader {
public:
    Utf8Reader(PartReader& source, std::string head, const std::string& encoding, const std::string& part)
        : source_(source), raw_(std::move(head)), decoder_(encoding.c_str())
    {
        checkEncodingKnown(encoding, part);
    }

    std::size_t read(char* buffer, std::size_t size) override
    {
        while (at_ == out_.size()) {
            if (done_)
                return 0;
            if (raw_.empty()) {
                raw_.resize(size);
                raw_.resize(source_.read(raw_.data(), size));
                done_ = raw_.empty();
            }
            // Bytes that are no text of the encoding read as U+FFFD, as Qt's reader has it.
            const QString text = decoder_.decode(QByteArrayView(raw_.data(), static_cast<qsizetype>(raw_.size())));
            raw_.clear();
            // A surrogate pair may straddle two reads: the high half waits for the low.
            const QString whole = held_ + text;
            const bool holdLast = !done_ && !whole.isEmpty() && whole.back().isHighSurrogate();
            held_ = holdLast ? whole.right(1) : QString();
            out_ = utf8Of(holdLast ? whole.chopped(1) : whole);
            at_ = 0;
        }
        const std::size_t n = std::min(size, out_.size() - at_);
        std::memcpy(buffer, out_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    PartReader& source_;
    std::string raw_;
    QStringDecoder decoder_;
    QString held_;
    std::string out_;
    std::size_t at_ = 0;
    bool done_ = false;
};

} // namespace

XmlEncoding xmlEncodingOf(std::string_view head)
{
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        return {"", 3};
    if (head.substr(0, 2) == "\xFF\xFE")
        return {"UTF-16LE", 2};
    if (head.substr(0, 2) == "\xFE\xFF")
        return {"UTF-16BE", 2};
    if (head.substr(0, 4) == std::string_view("<\0?\0", 4))
        return {"UTF-16LE", 0};
    if (head.substr(0, 4) == std::string_view("\0<\0?", 4))
        return {"UTF-16BE", 0};
    // Markup in single bytes is UTF-8 whatever a declaration claims of 16 bits.
    const std::string_view declared = declaredEncoding(head);
    if (declared.empty() || sameLetters(declared.substr(0, 6), "UTF-16") || sameLetters(declared, "UCS-2"))
        return {"", 0};
    // Every spelling Qt takes for UTF-8 ("utf8", "UTF--8") is read as UTF-8 itself, so that
    // bytes that are no UTF-8 are refused there as everywhere, not replaced.
    const auto known = QStringConverter::encodingForName(std::string(declared).c_str());
    if (known && *known == QStringConverter::Utf8)
        return {"", 0};
    return {std::string(declared), 0};
}

void checkEncodingKnown(std::string_view encoding, const std::string& part)
{
    const std::string name(encoding);
    if (!QStringDecoder(name.c_str()).isValid())
        throw FileFormatError(part + " 使用不支援的編碼 " + shownName(name));
}

std::unique_ptr<PartReader> utf8Reader(PartReader& source, std::string head, const std::string& encoding,
                                       const std::string& part)
{
    return std::make_unique<Utf8Reader>(source, std::move(head), encoding, part);
}
