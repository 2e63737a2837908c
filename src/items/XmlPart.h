#pragma once
// One XML part of an office document, parsed by Qt's stream reader as its bytes come
// out of the package, so memory stays small whatever the part's size: no single token
// may grow past a few megabytes, nor elements nest without end. Documents of these
// formats never carry a DTD: one is refused, and with it every entity expansion attack
// ("billion laughs").
#include <QString>
#include <QXmlStreamReader>

#include <cstdint>
#include <functional>
#include <string>

class PartReader;

class XmlPart {
public:
    XmlPart(PartReader& source, std::string name);

    // Moves to the next start element inside the current element (the document at
    // first); false once that element ends. Raises FileFormatError on bad XML.
    bool nextChild();
    // Moves to the end of the current element.
    void skipElement();
    // The character data inside the current element, child elements' included, up to
    // its end. At most maxUnits + 1 UTF-16 units are kept, so that a caller sees a text
    // longer than it takes without holding all of it.
    QString text(qsizetype maxUnits);

    // Reads the part's remaining bytes unparsed: the package checks a part's checksum
    // only once all of it has been read.
    void finish();

    // The next token, for mixed content that the calls above do not walk.
    QXmlStreamReader::TokenType next();

    QStringView name() const { return xml_.name(); }
    QStringView attribute(QStringView localName) const;
    QXmlStreamReader& reader() { return xml_; }

private:
    // Reads to the end of the current element, calling onCharacters at character data.
    void toEnd(const std::function<void()>& onCharacters);


    PartReader& source_;
    std::string name_;
    QXmlStreamReader xml_;
    QXmlStreamAttributes attributes_; // of the current start element
    bool sourceDone_ = false;
    std::size_t bytesWithoutToken_ = 0;
    int depth_ = 0;
};
