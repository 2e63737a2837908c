// The scanner of the office documents' XML parts against Qt's stream reader: what Qt
// reads, the scanner reads the same, also when the part comes a byte at a time; what Qt
// refuses, the scanner refuses.
#include "support/XmlTokens.h"

#include <gtest/gtest.h>

namespace {

using xmltokens::ours;
using xmltokens::qt;

// UTF-16 bytes behind the byte-order mark of the chosen order. Surrogates are written as they are,
// paired or not, so bad pairs can be made on purpose.
std::string utf16(const std::u16string& text, bool bigEndian)
{
    std::string out;
    if (bigEndian)
        out += "\xFE\xFF";
    else
        out += "\xFF\xFE";
    for (char16_t c : text) {
        // Each 16-bit unit splits into its high and low byte; the order chooses which comes first.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

TEST(XmlPart, ReadsWhatQtReads)
{
    // Inputs Qt must accept. Each covers namespaces, references, CDATA, comments, an encoding
    // chosen by a byte-order mark or a declaration, or a line-end or white-space rule.
    const std::pair<const char*, std::string> cases[] = {
        {"prefixes, default namespace",
         R"(<x:sst xmlns:x="urn:a" xmlns="urn:b"><x:si><t r="1">a</t></x:si><si/></x:sst>)"},
        {"attributes in any order and quoting", R"(<c t='s' r="B2"  s = '3' ><v>1</v></c>)"},
        {"quotes inside values", R"(<a q='say "hi"' d="it's"/>)"},
        {"entities and character references",
         "<a v=\"&lt;&amp;&gt;\">&lt;&gt;&amp;&apos;&quot; &#21697;&#x54C1;&#x1F600;&#65;&#x0041;</a>"},
        {"references in attribute values", "<a v=\"&#9;&#10;&#13;&quot;\"/>"},
        {"CDATA", "<t>a<![CDATA[<b>&amp;]]]]>c</t>"},
        {"comments and instructions inside text",
         "<?xml version=\"1.0\"?><!-- a --><t>a<!-- b -->b<?pi x?>c</t><!--z-->"},
        {"white space kept, xml:space or not", "<r><t xml:space=\"preserve\">  a  b </t><t>  c\t</t>\n  <t> </t></r>"},
        {"line ends read as \\n", "<t>a\r\nb\rc\n\r\n</t>"},
        {"white space in attribute values read as spaces", "<a v=\"a\r\nb\tc\nd\re\"/>"},
        {"UTF-8 of every length, byte order mark",
         "\xEF\xBB\xBF<t>\x41\xC3\xA9\xE5\x93\x81\xF0\x9F\x98\x80\xEF\xBF\xBD</t>"},
        {"names of other scripts", "<品 名=\"值\">文字</品>"},
        {"empty elements", "<a><b/><c x=\"1\"/></a>"},
        {"space in tags", "<a\r\n b\t=\t'1'\n></a\n>"},
        {"declaration naming UTF-8 in other letters", "<?xml version='1.0' encoding='utf-8' standalone='yes'?><a/>"},
        {"Latin-1 by declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xE9\">\xE9\xFF</a>"},
        {"Big5 by declaration", "<?xml version=\"1.0\" encoding=\"Big5\"?><a>\xA6\x72\xA4\xA4</a>"},
        {"UTF-16 with byte order mark",
         utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a v=\"品\">品\U0001F600</a>", false)},
        {"UTF-16, big-endian", utf16(u"<a>品</a>", true)},
        {"UTF-16 surrogates that pair with nothing", utf16(u"<a v=\"\xD800\">x\xDC00y</a>", false)},
        {"U+FEFF starting a name and a text", "<a \xEF\xBB\xBFr=\"1\">\xEF\xBB\xBFx</a>"},
    };
    for (const auto& [name, xml] : cases) {
        // Qt's reading gives the expected lines and the attribute names that are passed on to
        // ours.
        const xmltokens::QtReading expected = qt(xml);
        ASSERT_FALSE(expected.refused) << name << ": " << expected.error;
        // Reads of 1 and 7 bytes split multi-byte characters, references and tags across reads;
        // the whole size reads the part at once.
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, xml.size()})
            EXPECT_EQ(ours(xml, piece, expected.attributeNames), expected.lines)
                << name << ", " << piece << " bytes a read";
    }
}

TEST(XmlPart, RefusesWhatQtRefuses)
{
    // Each case breaks one well-formedness rule or holds bytes that are not valid in its encoding.
    const std::pair<const char*, std::string> cases[] = {
        {"tags that do not match", "<a><b></a></b>"},
        {"unclosed element", "<a><b></b>"},
        {"unclosed tag", "<a><b x=\"1\""},
        {"second root", "<a/><b/>"},
        {"text before the root", "x<a/>"},
        {"text after the root", "<a/>x"},
        {"no root", "<!-- only -->"},
        {"attribute twice", "<a x=\"1\" x=\"2\"/>"},
        {"value without quotes", "<a x=1/>"},
        {"no space between attributes", "<a x=\"1\"y=\"2\"/>"},
        {"< in a value", "<a x=\"<\"/>"},
        {"undeclared entity", "<a>&nbsp;</a>"},
        {"reference without ;", "<a>&amp</a>"},
        {"reference to a character XML has not", "<a>&#1;</a>"},
        {"reference to a surrogate", "<a>&#xD800;</a>"},
        {"reference past Unicode", "<a>&#x110000;</a>"},
        {"reference with capital X", "<a>&#X41;</a>"},
        {"]]> in text", "<a>]]></a>"},
        {"-- in a comment", "<a><!-- a -- b --></a>"},
        {"declaration not at the start", " <?xml version=\"1.0\"?><a/>"},
        {"bad name start", "<1a/>"},
        {"two colons in a name", "<a:b:c xmlns:a=\"u\"/>"},
        {"empty local name", "<a:/>"},
        {"colon in an instruction's name", "<a><?p:q x?></a>"},
        {"control character", "<a>\x01</a>"},
        {"NUL", std::string("<a>\0</a>", 8)},
        {"U+FFFE", "<a>\xEF\xBF\xBE</a>"},
        {"stray continuation byte", "<a>\x80</a>"},
        {"overlong form", "<a>\xC0\x80</a>"},
        {"UTF-8 surrogate", "<a>\xED\xA0\x80</a>"},
        {"past U+10FFFF", "<a>\xF4\x90\x80\x80</a>"},
        {"cut sequence", "<a>\xE5\x93</a>"},
        {"bad UTF-8 in a value", "<a x=\"\xFF\"/>"},
        {"bad UTF-8 in a name", "<a\xFF/>"},
        {"UTF-16 surrogate that pairs with nothing, read as a ?", utf16(u"<\xD83Fx?><a/>", false)},
        {"bad UTF-8 under another spelling of UTF-8", "<?xml version=\"1.0\" encoding=\"UTF--8\"?><a>\xEC"
                                                      "f</a>"},
    };
    for (const auto& [name, xml] : cases) {
        const xmltokens::QtReading expected = qt(xml);
        // Qt must refuse each case first, so the list holds nothing Qt reads.
        ASSERT_TRUE(expected.refused) << name;
        // Refusal is checked with one-byte reads and with the whole part in a single read.
        for (std::size_t piece : {std::size_t{1}, xml.size()}) {
            const std::string lines = ours(xml, piece, expected.attributeNames);
            // Only the start of the message is fixed; the position and the reason after it differ
            // from case to case.
            EXPECT_NE(lines.find("error: part.xml 不是正確的 XML (第 "), std::string::npos)
                << name << ", " << piece << " bytes a read: " << lines;
        }
    }
}

// What no spreadsheet holds is refused by name, whatever Qt's reader would do with it.
TEST(XmlPart, RefusesWhatSpreadsheetsNeverHold)
{
    // 257 nested <a> tags: the output must end with the depth message rather than one about the
    // missing end tags.
    std::string deep;
    for (int i = 0; i < 257; ++i)
        deep += "<a>";
    // A DTD anywhere and an unknown encoding are each refused with their own message.
    const std::pair<std::string, const char*> cases[] = {
        {"<!DOCTYPE a><a/>", "part.xml 含有文件型別定義 (DTD), 試算表不會有"},
        {"<a><!DOCTYPE a></a>", "part.xml 含有文件型別定義 (DTD), 試算表不會有"},
        {"<?xml version=\"1.0\" encoding=\"no-such-code\"?><a/>", "part.xml 使用不支援的編碼 no-such-code"},
        {deep, "part.xml 的元素層次過深"},
        // Qt's reader drops a character cut off at the end.
        {"<a/>\xE2", "part.xml 不是正確的 XML (第 4 位元組: 根元素之後還有文字)"},
    };
    // Read whole, with no attribute names; the output must end with the message. In "<a/>\xE2" the
    // cut byte is at offset 4, counting from 0, after the root.
    for (const auto& [xml, message] : cases)
        EXPECT_TRUE(ours(xml, xml.size(), {}).ends_with(std::string("error: ") + message)) << xml.substr(0, 40);
}

} // namespace
