#pragma once
// The tokens of an XML document written out one a line, as our scanner reads it and as
// Qt's stream reader does, to hold the scanner to a reader we did not write:
//   S <local name> <attribute local name>="<value>"...
//   E <local name>
//   T <text>          (character data inside the root, pieces next to each other joined)
// and "error: <message>" where a reader refuses the document.
#include "items/XlsFileError.h"
#include "items/XmlPart.h"
#include "items/ZipPackage.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace xmltokens {

// A part handed out a few bytes at a time, so that tokens straddle reads.
class PieceReader : public PartReader {
public:
    PieceReader(std::string_view bytes, std::size_t piece) : left_(bytes), piece_(std::max<std::size_t>(piece, 1)) {}
    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t n = std::min({size, piece_, left_.size()});
        std::memcpy(buffer, left_.data(), n);
        left_.remove_prefix(n);
        return n;
    }

private:
    std::string_view left_;
    std::size_t piece_;
};

// Builds the lines; text pieces next to each other make one line.
class Lines {
public:
    void start(std::string_view name) { line("S " + std::string(name)); }
    void attribute(std::string_view name, std::string_view value)
    {
        out_ += " " + std::string(name) + "=\"" + std::string(value) + "\"";
    }
    void end(std::string_view name) { line("E " + std::string(name)); }
    void text(std::string_view text)
    {
        if (!inText_)
            line("T ");
        out_ += text;
        inText_ = true;
    }
    std::string done() { return out_ + (out_.empty() ? "" : "\n"); }
    std::string error(const std::string& message) { return done() + "error: " + message; }

private:
    void line(const std::string& s)
    {
        if (!out_.empty())
            out_ += '\n';
        out_ += s;
        inText_ = false;
    }
    std::string out_;
    bool inText_ = false;
};

struct QtReading {
    std::string lines;
    bool refused = false;
    std::string error;
    std::vector<std::vector<std::string>> attributeNames; // of each start element in turn
};

// Qt's reader keeps a UTF-16 surrogate that pairs with nothing, where the scanner reads
// U+FFFD as for any other bytes that are no text.
inline std::string utf8(QStringView text)
{
    std::u32string codes;
    for (char32_t c : text.toUcs4())
        codes += (c >= 0xD800 && c <= 0xDFFF) ? U'\uFFFD' : c;
    QString out = QString::fromUcs4(codes.data(), static_cast<qsizetype>(codes.size()));
    if (!codes.empty() && codes.front() == U'\uFEFF')
        out.prepend(QChar(0xFEFF)); // fromUcs4 takes it for a byte order mark and drops it
    return out.toStdString();
}

inline QtReading qt(std::string_view xml)
{
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    QtReading r;
    Lines lines;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            lines.start(utf8(reader.name()));
            r.attributeNames.emplace_back();
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                const std::string name = utf8(a.name());
                auto& names = r.attributeNames.back();
                if (std::find(names.begin(), names.end(), name) == names.end())
                    lines.attribute(name, utf8(a.value()));
                names.push_back(name);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            lines.end(utf8(reader.name()));
            break;
        case QXmlStreamReader::Characters:
            if (depth > 0)
                lines.text(utf8(reader.text()));
            break;
        case QXmlStreamReader::DTD:
            r.refused = true;
            r.error = "DTD";
            r.lines = lines.error(r.error);
            return r;
        case QXmlStreamReader::Invalid:
            r.refused = true;
            r.error = reader.errorString().toStdString();
            r.lines = lines.error(r.error);
            return r;
        default: break; // comments and instructions part no text
        }
    }
    r.lines = lines.done();
    return r;
}

// Our scanner's lines, the attributes looked up by the names Qt's reader found.
inline std::string ours(std::string_view xml, std::size_t piece,
                        const std::vector<std::vector<std::string>>& attributeNames)
{
    PieceReader source(xml, piece);
    XmlPart part(source, "part.xml");
    Lines lines;
    std::size_t starts = 0;
    try {
        for (;;) {
            switch (part.next()) {
            case XmlPart::Token::StartElement:
                lines.start(part.name());
                // By local name, as the readers ask: of two with the same one (under
                // different prefixes) the first answers.
                if (starts < attributeNames.size())
                    for (std::size_t i = 0; i < attributeNames[starts].size(); ++i) {
                        const std::string& name = attributeNames[starts][i];
                        const auto& names = attributeNames[starts];
                        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), name) ==
                            names.begin() + static_cast<std::ptrdiff_t>(i))
                            lines.attribute(name, part.attribute(name));
                    }
                ++starts;
                break;
            case XmlPart::Token::EndElement: lines.end(part.name()); break;
            case XmlPart::Token::Characters: lines.text(part.characters()); break;
            case XmlPart::Token::EndDocument: return lines.done();
            }
        }
    } catch (const FileFormatError& e) {
        return lines.error(e.what());
    }
}

} // namespace xmltokens
