/*
 * Tests LogFont, the 60-byte Windows font description. The checks cover its exact byte layout, a
 * face name stored in the active code page and cut only at a whole character, and the refusal of
 * any other length. They also cover the mapping to and from QFont, colours given as 0x00BBGGRR
 * values or as system colours resolved through a palette, canvas fonts on which system colours
 * print black, and Windows face names mapped to installed families.
 */
#include "platform/CodePage.h"
#include "platform/LogFont.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/FontSubstitutions.h"
#include "support/OutsideTools.h"
#include "support/PinnedCodePage.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <cstring>
#include <gtest/gtest.h>

using testsupport::PinnedCodePage;

TEST(LogFont, KnownFontHasTheWindowsLayout)
{
    LogFont arialBoldItalic;
    arialBoldItalic.height = -11;
    arialBoldItalic.weight = 700;
    arialBoldItalic.italic = 1;
    arialBoldItalic.strikeOut = 1;
    arialBoldItalic.charSet = 136; // CHINESEBIG5_CHARSET
    arialBoldItalic.pitchAndFamily = 0x22;
    arialBoldItalic.faceName = "Arial";

    const auto bytes = encodeLogFont(arialBoldItalic);
    const unsigned char expected[60] = {0xF5, 0xFF, 0xFF, 0xFF, 0,  0, 0, 0,
                                        0,    0,    0,    0,    0,  0, 0, 0, // height, width, escapement, orientation
                                        0xBC, 0x02, 0,    0,                 // weight 700
                                        1,    0,    1,    136,  0,  0, 0, 0x22, // italic .. pitch and family
                                        'A',  'r',  'i',  'a',  'l'};           // face name, NUL padded
    // All 60 bytes are compared, so any shifted field or unpadded face name fails.
    EXPECT_EQ(0, std::memcmp(bytes.data(), expected, 60));
    // Decoding the encoded bytes must give back every field, including the Windows-only ones.
    EXPECT_EQ(decodeLogFont(encodeLogFontBytes(arialBoldItalic)), arialBoldItalic);
}

TEST(LogFont, FaceNameIsStoredInTheActiveCodePageAndNeverSplitsACharacter)
{
    PinnedCodePage big5("BIG5");
    LogFont ming;
    ming.faceName = codepage::fromUtf8("細明體");
    const auto bytes = encodeLogFont(ming);
    // The face name starts at byte 28, after 16 bytes of height, width, escapement and
    // orientation, 4 of weight and 8 of flags.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[28])), "\xB2\xD3\xA9\xFA\xC5\xE9");

    // 16 double-byte characters are 32 bytes: only 15 whole ones fit before the NUL.
    LogFont longName;
    longName.faceName = codepage::fromUtf8("細明體細明體細明體細明體細明體細");
    const LogFont back = decodeLogFont(encodeLogFontBytes(longName));
    // Byte 31 would hold only the lead byte of the 16th character, so it is dropped and 30 bytes
    // come back.
    EXPECT_EQ(back.faceName, longName.faceName.substr(0, 30));
}

TEST(LogFont, RefusesADescriptionThatIsNot60Bytes)
{
    // One byte short and empty are both refused, not padded.
    EXPECT_THROW(decodeLogFont(std::vector<unsigned char>(59)), std::invalid_argument);
    EXPECT_THROW(decodeLogFont(std::vector<unsigned char>{}), std::invalid_argument);
}

TEST(FontMapping, StoredDescriptionRoundTripsThroughQFont)
{
    LogFont f;
    f.height = -13;
    f.weight = 700;
    f.italic = 1;
    f.underline = 1;
    f.strikeOut = 1;
    f.charSet = 136;
    f.faceName = "Arial";
    const QFont q = toQFont(f);
    // The negative Windows height is a character height in pixels, so -13 becomes a pixel size of
    // 13.
    EXPECT_EQ(q.pixelSize(), 13);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic() && q.underline() && q.strikeOut());
    EXPECT_EQ(fromQFont(q, f), f); // charset and the other Windows-only parts come from the base

    QFont points(QStringLiteral("Arial"));
    points.setPointSize(9); // 9 pt at 96 dpi is 12 pixels
    // With no base font, the 12 pixels come back as the negative height -12.
    EXPECT_EQ(fromQFont(points).height, -12);
}

TEST(FontMapping, ColoursResolveExplicitAndSystemValues)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(1, 2, 3));
    // A system colour value is looked up in the palette rather than read as red, green and blue.
    EXPECT_EQ(toQColor(wincolor::kWindowText, palette), QColor(1, 2, 3));
    EXPECT_EQ(toQColor(0x00336699, palette), QColor(0x99, 0x66, 0x33)); // 0x00BBGGRR
    EXPECT_EQ(fromQColor(QColor(0x99, 0x66, 0x33)), 0x00336699);

    // On paper a system colour is black, whatever the desktop's palette says.
    LogFont f;
    f.faceName = "Arial";
    f.height = -11;
    f.weight = 700;
    f.italic = 1;
    f.charSet = 136;
    // canvasFontOf takes the description together with its colour.
    const TFont canvas = canvasFontOf({f, wincolor::kWindowText});
    EXPECT_EQ(canvas.Color, clBlack);
    EXPECT_EQ(canvas.Height, -11);
    EXPECT_EQ(canvas.Name, "Arial");
    EXPECT_EQ(canvas.Weight, 700);
    EXPECT_TRUE(canvas.Italic && !canvas.Underline && !canvas.StrikeOut);
    EXPECT_EQ(canvas.Charset, 136);
    // The explicit colour keeps red in the low byte: rgb(1, 2, 3) is 0x030201.
    EXPECT_EQ(canvasFontOf({f, wincolor::rgb(1, 2, 3)}).Color, 0x030201u);
}

TEST(FontSubstitutions, WindowsFacesResolveToInstalledFamilies)
{
    // Registered before the QFont below is made, so the lookup of the Windows face name sees the
    // substitutions.
    registerFontSubstitutions();
    const QFont ming(QString::fromUtf8("細明體"));
    const QString family = QFontInfo(ming).family();
    if (!QFontDatabase::families().contains(QStringLiteral("AR PL UMing TW")))
        MISSING_TOOL("fonts-arphic-uming (the font AR PL UMing TW) is not installed");
    EXPECT_TRUE(family.startsWith(QStringLiteral("AR PL UMing"))) << family.toStdString();
}
