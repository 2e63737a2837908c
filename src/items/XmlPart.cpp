#include "items/XmlPart.h"

#include "items/Utf8.h"
#include "items/XlsFileError.h"
#include "items/XmlEncoding.h"
#include "items/ZipPackage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t kChunk = 256 * 1024;
// A token is held whole before it is handed out. No token of a spreadsheet comes near
// this (a full cell is at most 32,767 characters), so a longer one means a hostile file;
// so does nesting deeper than any spreadsheet nests.
constexpr std::size_t kMaxTokenBytes = 4 << 20;
// An XML declaration longer than this is no declaration an office program writes.
constexpr std::size_t kMaxDeclarationBytes = 4096;

using Table = std::array<bool, 256>;

// Bytes of names: ASCII letters, digits, . - _, the colon after a prefix, and all bytes
// of other characters.
enum NameByte : unsigned char { kNotName, kAsciiName, kColon, kWide };
constexpr std::array<NameByte, 256> kNameByte = [] {
    std::array<NameByte, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                       c == '_'
                   ? kAsciiName
               : c == ':'  ? kColon
               : c >= 0x80 ? kWide
                           : kNotName;
    return t;
}();

// The end of a name at p of ASCII letters, digits, . - and _ alone; nullptr for any other
// name, or where the buffer ends inside it: XmlPart::nameEnd looks at those. Most names
// are like this, and short.
const char* plainNameEnd(const char* p, const char* e)
{
    if (p == e || !((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_'))
        return nullptr;
    const char* q = p + 1;
    while (q < e && kNameByte[static_cast<unsigned char>(*q)] == kAsciiName)
        ++q;
    return q < e && kNameByte[static_cast<unsigned char>(*q)] == kNotName ? q : nullptr;
}

// Bytes that a context passes as they are; every other byte is looked at.
constexpr Table plainBytes(const char* special, bool whiteSpace)
{
    Table t{};
    for (int c = 0x20; c < 0x80; ++c)
        t[c] = true;
    t['\t'] = t['\n'] = whiteSpace;
    for (const char* s = special; *s; ++s)
        t[static_cast<unsigned char>(*s)] = false;
    return t;
}
constexpr Table kPlainContent = plainBytes("&<]", true); // text: references, "]]>"
constexpr Table kPlainValue = plainBytes("&<", false);   // attribute values: white space too
constexpr Table kPlainInDoubleQuotes = plainBytes("&<\"", false);
constexpr Table kPlainInSingleQuotes = plainBytes("&<'", false);
constexpr Table kPlainRaw = plainBytes("", true); // CDATA, comments, instructions

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* skipSpace(const char* p, const char* e)
{
    while (p < e && isSpace(*p))
        ++p;
    return p;
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence at p when it is a character XML allows; 0 when it is
// not (a stray or missing continuation byte, an overlong form, a surrogate, U+FFFE).
std::size_t utf8Char(const unsigned char* p, const unsigned char* e)
{
    const unsigned c = p[0];
    auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return p + i < e && p[i] >= low && p[i] <= high;
    };
    if (c < 0xC2)
        return 0;
    if (c < 0xE0)
        return continuation(1) ? 2 : 0;
    if (c < 0xF0) {
        const bool second = c == 0xE0   ? continuation(1, 0xA0)
                            : c == 0xED ? continuation(1, 0x80, 0x9F)
                                        : continuation(1);
        if (!second || !continuation(2))
            return 0;
        return c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE ? 0 : 3; // U+FFFE, U+FFFF
    }
    if (c < 0xF5) {
        const bool second = c == 0xF0   ? continuation(1, 0x90)
                            : c == 0xF4 ? continuation(1, 0x80, 0x8F)
                                        : continuation(1);
        return second && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

const char* find(const char* p, const char* e, std::string_view what)
{
    const char* at = std::search(p, e, what.begin(), what.end());
    return at == e ? nullptr : at;
}

// The first c in [p, e), or nullptr. What is searched in markup is mostly a few bytes
// away, closer than a call of memchr pays for.
const char* findByte(const char* p, const char* e, char c)
{
    for (const char* stop = std::min(e, p + 16); p < stop; ++p)
        if (*p == c)
            return p;
    return p == e ? nullptr : static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(e - p)));
}

// Where the text at p ends (the next <), or nullptr when [p, e) holds no <. simple tells
// that no byte before it needs a look: no reference, carriage return, ] or byte past ASCII.
const char* textEnd(const char* p, const char* e, bool& simple)
{
    const char* end = p;
    while (end < e && kPlainContent[static_cast<unsigned char>(*end)])
        ++end;
    simple = end < e && *end == '<';
    return simple ? end : findByte(end, e, '<');
}

// Short names compare faster in a loop than through a call of memcmp.
bool sameBytes(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A name as a message may show it: short, and whole characters only.
std::string shown(std::string_view name)
{
    if (name.size() <= 40)
        return std::string(name);
    std::size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(name.substr(0, cut)) + "…";
}

} // namespace

XmlPart::XmlPart(PartReader& source, std::string name) : source_(source), part_(std::move(name)), input_(&source) {}

XmlPart::~XmlPart() = default;

std::size_t XmlPart::bytesAt(const char* p) const
{
    return static_cast<std::size_t>(consumed_ + static_cast<std::uint64_t>(p - buffer_.get()));
}

void XmlPart::fail(const std::string& reason, const char* at) const
{
    throw FileFormatError(part_ + " 不是正確的 XML (第 " + std::to_string(bytesAt(at)) + " 位元組: " + reason + ")");
}

// The qualified name of the innermost open element.
std::string_view XmlPart::openName() const
{
    return opened_ == 0 ? std::string_view()
                        : std::string_view(names_.get() + open_[opened_ - 1].begin, open_[opened_ - 1].size);
}

void XmlPart::openElement(std::string_view qualifiedName, std::size_t localAt)
{
    if (namesSize_ + qualifiedName.size() > namesCapacity_) {
        const std::size_t capacity = std::max(2 * namesCapacity_, namesSize_ + qualifiedName.size() + 1024);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (namesSize_)
            std::memcpy(grown.get(), names_.get(), namesSize_);
        names_ = std::move(grown);
        namesCapacity_ = capacity;
    }
    char* to = names_.get() + namesSize_;
    for (char c : qualifiedName) // names are short: no call of memcpy
        *to++ = c;
    open_[opened_++] = {static_cast<std::uint32_t>(namesSize_), static_cast<std::uint32_t>(qualifiedName.size()),
                        static_cast<std::uint32_t>(localAt)};
    namesSize_ += qualifiedName.size();
}

bool XmlPart::fill()
{
    if (sourceDone_)
        return false;
    const std::size_t unread = end_ - pos_;
    if (unread > kMaxTokenBytes)
        throw FileFormatError(part_ + " 含有超過 " + std::to_string(kMaxTokenBytes >> 20) + " MB 的單一內容");
    // Only an unfinished token is kept: the buffer stays a chunk or two, in the cache,
    // unless a token is long.
    if (capacity_ - unread < kChunk) {
        const std::size_t capacity = std::min(std::max(2 * capacity_, 2 * kChunk), kMaxTokenBytes + kChunk + 1);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (unread)
            std::memcpy(grown.get(), buffer_.get() + pos_, unread);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    } else if (pos_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + pos_, unread);
    }
    consumed_ += pos_;
    pos_ = 0;
    end_ = unread;
    const std::size_t n = input_->read(buffer_.get() + end_, std::min(kChunk, capacity_ - end_));
    end_ += n;
    sourceDone_ = n == 0;
    return true;
}

// The encoding first: enough bytes to see a byte order mark, and the XML declaration
// whole if the part starts with one.
void XmlPart::start()
{
    started_ = true;
    auto head = [&] { return std::string_view(buffer_.get() + pos_, end_ - pos_); };
    auto declarationWhole = [&] {
        return head().size() >= 5 && (head().substr(0, 5) != "<?xml" || head().find("?>") != std::string_view::npos ||
                                      head().size() >= kMaxDeclarationBytes);
    };
    while (!declarationWhole() && fill()) {
    }
    const XmlEncoding encoding = xmlEncodingOf(head());
    pos_ += encoding.byteOrderMark;
    if (!encoding.name.empty()) {
        decoded_ = utf8Reader(source_, std::string(head()), encoding.name, part_);
        input_ = decoded_.get();
        consumed_ = 0; // from now on, bytes of the text as UTF-8
        pos_ = end_ = 0;
        sourceDone_ = false;
    }
    documentStart_ = consumed_ + pos_;
}

XmlPart::Token XmlPart::next()
{
    attributes_.clear();
    if (closePending_) {
        closePending_ = false;
        rootClosed_ = --depth_ == 0;
        return Token::EndElement;
    }
    if (!started_)
        start();
    for (;;) {
        const char* p = buffer_.get() + pos_;
        const char* e = buffer_.get() + end_;
        if (p != e) {
            Token token = Token::EndDocument;
            const char* after = *p == '<' ? markup(p, e, token) : characterData(p, e, token);
            if (after) {
                pos_ = static_cast<std::size_t>(after - buffer_.get());
                if (token != Token::EndDocument)
                    return token;
                continue;
            }
        }
        if (!fill()) {
            if (p != e)
                fail("文件在標記中途結束", p);
            if (!rootClosed_)
                fail(depth_ > 0 ? "文件在元素 <" + shown(openName()) + "> 之內結束" : "沒有根元素", p);
            return Token::EndDocument;
        }
    }
}

const char* XmlPart::markup(const char* p, const char* e, Token& token)
{
    if (e - p < 2)
        return nullptr;
    switch (p[1]) {
    case '/': return endTag(p, e, token);
    case '?': return instruction(p, e);
    case '!': return bang(p, e, token);
    default: return startTag(p, e, token);
    }
}

// The end of the name at p, e when the buffer ends inside it; local is where the part
// after a prefix starts. Raises when no name starts at p.
const char* XmlPart::nameEnd(const char* p, const char* e, const char*& local)
{
    if (p == e)
        return e;
    const unsigned char first = static_cast<unsigned char>(*p);
    if (kNameByte[first] == kNotName || (first >= '0' && first <= '9') || first == '.' || first == '-')
        fail("此處應為名稱", p);
    const char* q = p;
    while (q < e && kNameByte[static_cast<unsigned char>(*q)] == kAsciiName)
        ++q;
    const char* colon = nullptr;
    bool wide = false;
    bool twoColons = false;
    for (; q < e && kNameByte[static_cast<unsigned char>(*q)] != kNotName; ++q) {
        if (*q == ':') {
            twoColons |= colon != nullptr;
            colon = colon ? colon : q;
        }
        wide |= kNameByte[static_cast<unsigned char>(*q)] == kWide;
    }
    if (q == e)
        return e;
    if (wide)
        decode(p, q, Context::Raw, text_);
    if (colon == p || colon == q - 1 || twoColons) // a prefix and a local name, both not empty
        fail("名稱 " + shown(std::string_view(p, static_cast<std::size_t>(q - p))) + " 不正確", p);
    local = colon ? colon + 1 : p;
    return q;
}

const char* XmlPart::startTag(const char* p, const char* e, Token& token)
{
    if (rootClosed_)
        fail("根元素之後還有元素", p);
    const char* local = p + 1;
    const char* q = plainNameEnd(p + 1, e);
    if (!q && (q = nameEnd(p + 1, e, local)) == e)
        return nullptr;
    const std::string_view qualifiedName(p + 1, static_cast<std::size_t>(q - p - 1));
    const std::string_view localName(local, static_cast<std::size_t>(q - local));
    attributes_.clear();
    values_.clear();
    for (;;) {
        const char* s = skipSpace(q, e);
        if (s == e)
            return nullptr;
        if (*s == '>' || *s == '/') {
            const bool empty = *s == '/';
            if (empty && s + 1 == e)
                return nullptr;
            if (empty && s[1] != '>')
                fail("標記 <" + shown(qualifiedName) + "> 的結尾不正確", s);
            if (++depth_ > kMaxDepth)
                throw FileFormatError(part_ + " 的元素層次過深");
            if (empty)
                closePending_ = true;
            else
                openElement(qualifiedName, qualifiedName.size() - localName.size());
            for (Attribute& a : attributes_)
                if (a.decoded)
                    a.value = std::string_view(values_).substr(a.decodedAt, a.decodedSize);
            element_ = localName;
            token = Token::StartElement;
            return s + (empty ? 2 : 1);
        }
        if (s == q)
            fail("屬性之前須有空白", s);
        const char* attributeLocal = s;
        const char* n = plainNameEnd(s, e);
        if (!n && (n = nameEnd(s, e, attributeLocal)) == e)
            return nullptr;
        const std::string_view name(s, static_cast<std::size_t>(n - s));
        const char* eq = skipSpace(n, e);
        if (eq == e)
            return nullptr;
        if (*eq != '=')
            fail("屬性 " + shown(name) + " 缺少 =", eq);
        const char* quote = skipSpace(eq + 1, e);
        if (quote == e)
            return nullptr;
        if (*quote != '"' && *quote != '\'')
            fail("屬性 " + shown(name) + " 的值須加引號", quote);
        // Mostly a value is plain bytes up to its closing quote.
        const Table& plain = *quote == '"' ? kPlainInDoubleQuotes : kPlainInSingleQuotes;
        const char* close = quote + 1;
        while (close < e && plain[static_cast<unsigned char>(*close)])
            ++close;
        const bool simple = close < e && *close == *quote;
        if (!simple)
            close = findByte(close, e, *quote);
        if (!close)
            return nullptr;
        for (const Attribute& a : attributes_)
            if (a.qualifiedName.size() == name.size() && sameBytes(a.qualifiedName.data(), name.data(), name.size()))
                fail("屬性 " + shown(name) + " 重複", s);
        const std::size_t from = values_.size();
        const bool decoded = !simple && decode(quote + 1, close, Context::Value, values_);
        // Namespace declarations are no attributes of the element.
        if (name != "xmlns" && name.substr(0, 6) != "xmlns:") {
            // Filled in place: a whole Attribute put together first and copied costs more
            // than the rest of the attribute.
            Attribute& a = attributes_.emplace_back();
            a.qualifiedName = name;
            a.localName = std::string_view(attributeLocal, static_cast<std::size_t>(n - attributeLocal));
            a.value = std::string_view(quote + 1, static_cast<std::size_t>(close - quote - 1));
            a.decodedAt = from;
            a.decodedSize = values_.size() - from;
            a.decoded = decoded;
        }
        q = close + 1;
    }
}

// Where the end tag of the open element at p ends ("</name>", space allowed before the
// >); nullptr for anything else, or where the buffer ends first. Mostly that end tag
// comes, and compared as it stands its name needs no scanning.
const char* XmlPart::matchingEndTag(const char* p, const char* e) const
{
    const std::string_view open = openName();
    const char* q = p + 2 + open.size();
    if (opened_ == 0 || q >= e || p[1] != '/' || !sameBytes(p + 2, open.data(), open.size()) ||
        kNameByte[static_cast<unsigned char>(*q)] != kNotName)
        return nullptr;
    const char* s = skipSpace(q, e);
    return s < e && *s == '>' ? s + 1 : nullptr;
}

// Ends the open element, whose qualified name the end tag at name repeats.
void XmlPart::closeElement(const char* name)
{
    const OpenElement& open = open_[--opened_];
    element_ = std::string_view(name + open.local, open.size - open.local);
    namesSize_ = open.begin;
    rootClosed_ = --depth_ == 0;
}

const char* XmlPart::endTag(const char* p, const char* e, Token& token)
{
    const char* after = matchingEndTag(p, e);
    if (!after) {
        const char* local = nullptr;
        const char* q = nameEnd(p + 2, e, local);
        if (q == e)
            return nullptr;
        const std::string_view qualifiedName(p + 2, static_cast<std::size_t>(q - p - 2));
        if (opened_ == 0)
            fail("結束標記 </" + shown(qualifiedName) + "> 沒有對應的開始標記", p);
        if (qualifiedName != openName())
            fail("結束標記 </" + shown(qualifiedName) + "> 與開始標記 <" + shown(openName()) + "> 不符", p);
        const char* s = skipSpace(q, e);
        if (s == e)
            return nullptr;
        if (*s != '>')
            fail("結束標記的結尾不正確", s);
        after = s + 1;
    }
    closeElement(p + 2);
    token = Token::EndElement;
    return after;
}

const char* XmlPart::instruction(const char* p, const char* e)
{
    const char* local = nullptr;
    const char* q = nameEnd(p + 2, e, local);
    if (q == e)
        return nullptr;
    const char* end = find(q, e, "?>");
    if (!end)
        return nullptr;
    if (local != p + 2) // the name of an instruction has no prefix
        fail("處理指令的名稱 " + shown(std::string_view(p + 2, static_cast<std::size_t>(q - p - 2))) + " 不正確",
             p + 2);
    if (q != end && !isSpace(*q))
        fail("處理指令的名稱之後須有空白", q);
    const std::string_view target(p + 2, static_cast<std::size_t>(q - p - 2));
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l') {
        if (bytesAt(p) != documentStart_ || target != "xml")
            fail("XML 宣告只能在文件開頭", p);
        checkDeclaration(q, end);
    }
    decode(q, end, Context::Raw, text_);
    return end + 2;
}

// The XML declaration's version="1.0", then encoding="name" and standalone="yes" or
// "no", each once and in this order; [p, e) is what follows "<?xml".
void XmlPart::checkDeclaration(const char* p, const char* e)
{
    static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto validValue = [&](std::size_t which, std::string_view value) {
        if (which == 0)
            return value == "1.0";
        if (which == 2)
            return value == "yes" || value == "no";
        return !value.empty() && isLetter(value[0]) && std::all_of(value.begin(), value.end(), [&](char c) {
            return isLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        });
    };
    std::size_t next = 0; // the first name that may still come
    for (const char* q = p;;) {
        const char* s = skipSpace(q, e);
        if (s == e)
            break;
        const char* n = s;
        while (n < e && isLetter(*n))
            ++n;
        const char* quote = skipSpace(n, e);
        if (quote < e && *quote == '=')
            quote = skipSpace(quote + 1, e);
        const auto* which = std::find(std::begin(kNames) + static_cast<std::ptrdiff_t>(next), std::end(kNames),
                                      std::string_view(s, static_cast<std::size_t>(n - s)));
        const char* close = quote < e && (*quote == '"' || *quote == '\'') ? findByte(quote + 1, e, *quote) : nullptr;
        const std::size_t index = static_cast<std::size_t>(which - std::begin(kNames));
        const std::string_view value =
            close ? std::string_view(quote + 1, static_cast<std::size_t>(close - quote - 1)) : std::string_view();
        if (s == q || which == std::end(kNames) || (next == 0 && index != 0) || quote == e ||
            *(skipSpace(n, e)) != '=' || !close || !validValue(index, value))
            fail("XML 宣告不正確", s);
        if (index == 1)
            checkEncodingKnown(value, part_); // also where the bytes themselves told the encoding
        next = index + 1;
        q = close + 1;
    }
    if (next == 0)
        fail("XML 宣告沒有版本", p);
}

// Comments, CDATA sections and document type declarations.
const char* XmlPart::bang(const char* p, const char* e, Token& token)
{
    const std::string_view have(p, static_cast<std::size_t>(e - p));
    for (std::string_view opening : {"<!--", "<![CDATA[", "<!DOCTYPE"}) {
        if (have.substr(0, opening.size()) == opening.substr(0, std::min(have.size(), opening.size())) &&
            have.size() < opening.size())
            return nullptr;
    }
    if (have.substr(0, 4) == "<!--") {
        const char* dashes = find(p + 4, e, "--");
        if (!dashes || dashes + 2 == e)
            return nullptr;
        if (dashes[2] != '>')
            fail("註解之內不可有 --", dashes);
        decode(p + 4, dashes, Context::Raw, text_);
        return dashes + 3;
    }
    if (have.substr(0, 9) == "<![CDATA[") {
        if (depth_ == 0)
            fail("根元素之外不可有 CDATA", p);
        const char* end = find(p + 9, e, "]]>");
        if (!end)
            return nullptr;
        text_.clear();
        characters_ = decode(p + 9, end, Context::Raw, text_)
                          ? std::string_view(text_)
                          : std::string_view(p + 9, static_cast<std::size_t>(end - p - 9));
        token = Token::Characters;
        return end + 3;
    }
    if (have.substr(0, 9) == "<!DOCTYPE")
        throw FileFormatError(part_ + " 含有文件型別定義 (DTD), 試算表不會有");
    fail("不正確的標記 <!", p);
}

const char* XmlPart::characterData(const char* p, const char* e, Token& token)
{
    bool simple = false;
    const char* end = textEnd(p, e, simple);
    if (!end) {
        if (!sourceDone_)
            return nullptr;
        end = e;
    }
    if (depth_ == 0) {
        for (const char* s = p; s < end; ++s)
            if (!isSpace(*s))
                fail(rootClosed_ ? "根元素之後還有文字" : "根元素之前有文字", s);
        return end;
    }
    characters_ = contentText(p, end, simple);
    token = Token::Characters;
    return end;
}

std::string_view XmlPart::contentText(const char* p, const char* end, bool simple)
{
    text_.clear();
    return !simple && decode(p, end, Context::Content, text_) ? std::string_view(text_)
                                                              : std::string_view(p, static_cast<std::size_t>(end - p));
}

bool XmlPart::decode(const char* begin, const char* end, Context context, std::string& out)
{
    const Table& plain = context == Context::Content ? kPlainContent
                         : context == Context::Value ? kPlainValue
                                                     : kPlainRaw;
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* e = reinterpret_cast<const unsigned char*>(end);
    const auto* copied = p; // bytes before this are in out, once the text changed
    bool changed = false;
    auto replace = [&](std::size_t length, std::string_view with) {
        out.append(reinterpret_cast<const char*>(copied), static_cast<std::size_t>(p - copied));
        out += with;
        p += length;
        copied = p;
        changed = true;
    };
    while (p < e) {
        if (plain[*p]) {
            ++p;
            continue;
        }
        const unsigned char c = *p;
        if (c >= 0x80) {
            const std::size_t n = utf8Char(p, e);
            if (n == 0)
                fail("不是正確的 UTF-8 字元", reinterpret_cast<const char*>(p));
            p += n;
            continue;
        }
        switch (c) {
        case '\r': // line ends are read as \n; white space in attribute values as spaces
            replace(p + 1 < e && p[1] == '\n' ? 2 : 1, context == Context::Value ? " " : "\n");
            break;
        case '\t':
        case '\n': replace(1, " "); break;
        case '&': {
            out.append(reinterpret_cast<const char*>(copied), static_cast<std::size_t>(p - copied));
            p = reinterpret_cast<const unsigned char*>(reference(reinterpret_cast<const char*>(p), end, out));
            copied = p;
            changed = true;
            break;
        }
        case ']':
            if (e - p >= 3 && p[1] == ']' && p[2] == '>')
                fail("內容之中不可有 ]]>", reinterpret_cast<const char*>(p));
            ++p;
            break;
        case '<': fail("屬性值之中不可有 <", reinterpret_cast<const char*>(p));
        default: fail("含有 XML 不允許的控制字元", reinterpret_cast<const char*>(p));
        }
    }
    if (changed)
        out.append(reinterpret_cast<const char*>(copied), static_cast<std::size_t>(e - copied));
    return changed;
}

// The reference at p ("&amp;", "&#21697;", "&#x54C1;") into out; returns what follows it.
const char* XmlPart::reference(const char* p, const char* e, std::string& out)
{
    const char* semicolon = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(e - p)));
    if (!semicolon)
        fail("參照沒有以 ; 結束", p);
    const std::string_view name(p + 1, static_cast<std::size_t>(semicolon - p - 1));
    if (name.substr(0, 1) == "#") {
        const bool hex = name.substr(1, 1) == "x";
        const std::string_view digits = name.substr(hex ? 2 : 1);
        char32_t value = 0;
        for (char d : digits) {
            const int digit = d >= '0' && d <= '9'                            ? d - '0'
                              : hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f' ? (d | 0x20) - 'a' + 10
                                                                              : -1;
            if (digit < 0 || value > 0x10FFFF)
                fail("字元參照 &" + shown(name) + "; 不正確", p);
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        if (digits.empty() || !isXmlChar(value))
            fail("字元參照 &" + shown(name) + "; 不正確", p);
        appendUtf8(out, value);
    } else if (name == "lt") {
        out.push_back('<');
    } else if (name == "gt") {
        out.push_back('>');
    } else if (name == "amp") {
        out.push_back('&');
    } else if (name == "apos") {
        out.push_back('\'');
    } else if (name == "quot") {
        out.push_back('"');
    } else {
        fail("未宣告的實體 &" + shown(name) + ";", p);
    }
    return semicolon + 1;
}

bool XmlPart::nextChild()
{
    for (;;) {
        switch (next()) {
        case Token::StartElement: return true;
        case Token::EndElement:
        case Token::EndDocument: return false;
        case Token::Characters: break;
        }
    }
}

namespace {

// Reads to the end of the current element, handing each text inside it to onText.
template <typename OnText> void readToEnd(XmlPart& xml, OnText onText)
{
    for (int depth = 1; depth > 0;) {
        switch (xml.next()) {
        case XmlPart::Token::StartElement: ++depth; break;
        case XmlPart::Token::EndElement: --depth; break;
        case XmlPart::Token::EndDocument: return;
        case XmlPart::Token::Characters: onText(xml.characters()); break;
        }
    }
}

} // namespace

void XmlPart::skipElement()
{
    readToEnd(*this, [](std::string_view) {});
}

void XmlPart::appendText(std::string& out, std::size_t maxBytes)
{
    auto append = [&](std::string_view text) {
        if (out.size() <= maxBytes)
            out.append(text.substr(0, maxBytes + 1 - out.size()));
    };
    // Mostly the element holds text alone, its end tag in the buffer: read in one step.
    if (started_ && !closePending_) {
        const char* p = buffer_.get() + pos_;
        const char* e = buffer_.get() + end_;
        bool simple = false;
        const char* end = textEnd(p, e, simple);
        if (const char* after = end ? matchingEndTag(end, e) : nullptr) {
            append(contentText(p, end, simple));
            closeElement(end + 2);
            attributes_.clear();
            pos_ = static_cast<std::size_t>(after - buffer_.get());
            return;
        }
    }
    readToEnd(*this, append);
}

std::string_view XmlPart::attribute(std::string_view localName) const
{
    for (const Attribute& a : attributes_)
        if (a.localName.size() == localName.size() && sameBytes(a.localName.data(), localName.data(), localName.size()))
            return a.value;
    return {};
}

std::string_view xmlTrimmed(std::string_view value)
{
    while (!value.empty() && isSpace(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isSpace(value.back()))
        value.remove_suffix(1);
    return value;
}

void XmlPart::finish()
{
    char buffer[64 * 1024];
    while (source_.read(buffer, sizeof buffer) != 0) {
    }
}
