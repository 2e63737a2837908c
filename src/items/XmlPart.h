#pragma once
// One XML part of an office document, scanned as its bytes come out of the package, so
// memory stays small whatever the part's size: no single token may grow past a few
// megabytes, nor elements nest without end. Documents of these formats never carry a
// DTD: one is refused, and with it every entity expansion attack ("billion laughs").
//
// The scanner works on the UTF-8 bytes themselves and hands out views of them: a
// worksheet of a hundred thousand rows is tens of megabytes of markup, and building a
// string of every name, attribute and text costs many times what the import itself
// does. It checks what makes a document well-formed (matching tags, quoted and unique
// attributes, characters XML allows, valid UTF-8, references) and resolves the
// predefined entities, character references, CDATA sections and line ends. Names are
// matched by their local part: a prefix says nothing the readers need. A part in
// another encoding (UTF-16, or one its XML declaration names) is turned into UTF-8
// first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PartReader;

class XmlPart {
public:
    enum class Token { StartElement, EndElement, Characters, EndDocument };

    XmlPart(PartReader& source, std::string name);
    ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    // The next token. Comments, processing instructions and white space outside the
    // root element are passed over. Raises FileFormatError on bad XML.
    Token next();

    // Moves to the next start element inside the current element (the document at
    // first); false once that element ends.
    bool nextChild();
    // Moves to the end of the current element.
    void skipElement();
    // Appends the character data inside the current element, its children's included,
    // up to its end. Once out holds more than maxBytes, no more is kept, so that a caller
    // sees a text longer than it takes without holding all of it.
    void appendText(std::string& out, std::size_t maxBytes);

    // Reads the part's remaining bytes unscanned: the package checks a part's checksum
    // only once all of it has been read.
    void finish();

    // The local name of the current start or end element.
    std::string_view name() const { return element_; }
    // The value of the current start element's attribute of that local name; empty when
    // it has none.
    std::string_view attribute(std::string_view localName) const;
    // The text of the current Characters token.
    std::string_view characters() const { return characters_; }

private:
    struct Attribute {
        std::string_view qualifiedName, localName, value;
        // A decoded value lies in values_, which may still move until the tag is complete.
        std::size_t decodedAt, decodedSize;
        bool decoded;
    };

    // Each returns where the token ends, or nullptr when the buffer does not yet hold
    // all of it.
    const char* markup(const char* p, const char* e, Token& token);
    const char* startTag(const char* p, const char* e, Token& token);
    const char* endTag(const char* p, const char* e, Token& token);
    const char* matchingEndTag(const char* p, const char* e) const;
    void closeElement(const char* name);
    const char* instruction(const char* p, const char* e);
    void checkDeclaration(const char* p, const char* e);
    const char* bang(const char* p, const char* e, Token& token);
    const char* characterData(const char* p, const char* e, Token& token);
    // The text [p, end) with its references resolved; simple when no byte of it needs a look.
    std::string_view contentText(const char* p, const char* end, bool simple);

    enum class Context { Content, Value, Raw };
    // Checks the characters of [p, e) and resolves what the context resolves. Returns
    // true when the text changed, appended to out; false when [p, e) stands as it is.
    bool decode(const char* p, const char* e, Context context, std::string& out);
    const char* reference(const char* p, const char* e, std::string& out);
    const char* nameEnd(const char* p, const char* e, const char*& local);

    // Reads more of the part; false once the source had already ended.
    bool fill();
    void start();
    std::size_t bytesAt(const char* p) const;
    std::string_view openName() const;
    void openElement(std::string_view qualifiedName, std::size_t localAt);
    [[noreturn]] void fail(const std::string& reason, const char* at) const;

    PartReader& source_;
    std::string part_;
    std::unique_ptr<PartReader> decoded_; // a part in another encoding, as UTF-8
    PartReader* input_;
    bool started_ = false;
    bool sourceDone_ = false;

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0, pos_ = 0, end_ = 0;
    std::uint64_t consumed_ = 0;      // bytes dropped from the buffer's front
    std::uint64_t documentStart_ = 0; // after a byte order mark

    int depth_ = 0;
    bool rootClosed_ = false;
    bool closePending_ = false; // after <empty/> comes its end
    // The open elements, their qualified names one after the other in names_.
    static constexpr int kMaxDepth = 256;
    struct OpenElement {
        std::uint32_t begin, size; // of the qualified name in names_
        std::uint32_t local;       // where its local name starts within it
    };
    std::array<OpenElement, kMaxDepth> open_;
    std::size_t opened_ = 0;
    std::unique_ptr<char[]> names_;
    std::size_t namesSize_ = 0, namesCapacity_ = 0;

    std::string_view element_, characters_;
    std::vector<Attribute> attributes_;
    std::string values_, text_; // decoded attribute values and text
};

// A value without the XML white space around it.
std::string_view xmlTrimmed(std::string_view value);
