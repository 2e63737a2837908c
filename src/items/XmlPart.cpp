#include "items/XmlPart.h"

#include "items/XlsFileError.h"
#include "items/ZipPackage.h"

#include <functional>

namespace {
constexpr std::size_t kChunk = 256 * 1024;
// Qt's reader holds a token whole before it reports it. No token of a spreadsheet comes
// near this (a full cell is at most 32,767 characters), so more bytes without a token
// mean a hostile file; so does nesting deeper than any spreadsheet nests.
constexpr std::size_t kMaxTokenBytes = 4 << 20;
constexpr int kMaxDepth = 256;
} // namespace

XmlPart::XmlPart(PartReader& source, std::string name) : source_(source), name_(std::move(name)) {}

QXmlStreamReader::TokenType XmlPart::next()
{
    // Our copy of the attributes goes first, so that the reader reuses its own list
    // instead of copying it.
    attributes_ = QXmlStreamAttributes();
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::DTD)
            throw FileFormatError(name_ + " 含有文件型別定義 (DTD), 試算表不會有");
        if (token == QXmlStreamReader::StartElement) {
            if (++depth_ > kMaxDepth)
                throw FileFormatError(name_ + " 的元素層次過深");
            attributes_ = xml_.attributes();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth_;
        }
        if (token != QXmlStreamReader::Invalid) {
            bytesWithoutToken_ = 0;
            return token;
        }
        if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || sourceDone_)
            throw FileFormatError(name_ + " 不是正確的 XML (" + xml_.errorString().toStdString() + ")");
        if (bytesWithoutToken_ > kMaxTokenBytes)
            throw FileFormatError(name_ + " 含有超過 " + std::to_string(kMaxTokenBytes >> 20) + " MB 的單一內容");
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const std::size_t n = source_.read(chunk.data(), kChunk);
        if (n == 0)
            sourceDone_ = true;
        chunk.truncate(static_cast<qsizetype>(n));
        bytesWithoutToken_ += n;
        xml_.addData(chunk);
    }
}

bool XmlPart::nextChild()
{
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
}

void XmlPart::toEnd(const std::function<void()>& onCharacters)
{
    for (int depth = 1; depth > 0;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::EndDocument:
            return;
        case QXmlStreamReader::Characters:
            if (onCharacters)
                onCharacters();
            break;
        default:
            break;
        }
    }
}

void XmlPart::skipElement() { toEnd({}); }

QString XmlPart::text(qsizetype maxUnits)
{
    QString out;
    toEnd([&] {
        if (out.size() <= maxUnits)
            out += xml_.text().left(maxUnits + 1 - out.size());
    });
    return out;
}

QStringView XmlPart::attribute(QStringView localName) const
{
    for (const QXmlStreamAttribute& a : attributes_)
        if (a.name() == localName)
            return a.value();
    return {};
}

void XmlPart::finish()
{
    char buffer[64 * 1024];
    while (!sourceDone_)
        sourceDone_ = source_.read(buffer, sizeof buffer) == 0;
}
