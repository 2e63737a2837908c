// The layout file: every stored column in it, a layout and its calibration back unchanged,
// and a file edited by hand read strictly about values and leniently about keys.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <string>

#include "labels/Barcode5Setup.h"
#include "labels/LayoutFile.h"
#include "platform/CodePage.h"
#include "support/PinnedCodePage.h"
#include "support/TestSupport.h"

namespace {

// A layout with every setting away from a new one's.
LabelLayout editedLayout()
{
    // Starting from initialLayout and moving every setting makes the round trip fail if a column
    // is dropped by the writer or ignored by the reader, because an unchanged default would
    // otherwise still compare equal.
    LabelLayout l = initialLayout();
    // Non-ASCII texts go through codepage::fromUtf8, so the layout holds them in the pinned code
    // page, which is the form the reader must hand back under both UTF-8 and BIG5.
    l.barcode = codepage::fromUtf8("條碼-42");
    l.barcodeFont.font.faceName = "Tahoma";
    l.barcodeFont.color = wincolor::rgb(1, 2, 3);
    l.height = 23;
    l.code = 3;
    l.display = false;
    l.horizontal = 1.25;
    l.vertical = -2.5;
    // Each of the six strings gets values that differ by index, so swapped slots show up. For
    // example, i = 1 gives h 11.5, v 0.1, height -10 and weight 700.
    for (int i = 0; i < 6; ++i) {
        l.strings[i].h = 10.5 + i;
        l.strings[i].v = 0.1 * i;
        l.strings[i].font.font.height = -9 - i;
        l.strings[i].font.font.weight = i % 2 ? 700 : 400;
        l.strings[i].font.font.italic = i == 2;
        l.strings[i].font.font.charSet = 136;
    }
    // Only string index 3 gets a face and only index 4 gets a colour. These are read back below
    // under string4Font and string5Color, so file keys count strings from 1.
    l.strings[3].font.font.faceName = codepage::fromUtf8("新細明體");
    l.strings[4].font.color = wincolor::rgb(255, 0, 128);
    l.space3 = 0.75;
    l.pageSize = 8;
    l.pageHeight = 123.4;
    l.pageWidth = 56.7;
    l.pageNo = 3;
    l.top = 1.5;
    l.left = 2.5;
    l.right = 3.5;
    l.bottom = 4.5;
    l.cellHeight = 30.1;
    l.cellWidth = 26.3;
    l.col = 2;
    l.row = 3;
    l.printBarcode = false;
    l.printer = 2;
    l.printerName = codepage::fromUtf8("標籤機");
    l.barWidthReduction = 45;
    return l;
}

// On a syntax error or a non-object top level this yields an empty object rather than throwing, so
// callers here only pass text that is known to be an object.
QJsonObject jsonOf(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

std::string textOf(const QJsonObject& o) { return QJsonDocument(o).toJson().toStdString(); }

// The written file with `edit` made to it, as a person would in an editor.
std::string editedFile(const std::function<void(QJsonObject&)>& edit)
{
    // The writer's own output for the initial layout with a default calibration is the base, so
    // each edit leaves an otherwise valid file. Re-serializing puts keys in QJsonObject's sorted
    // order, not the writer's order.
    QJsonObject o = jsonOf(layoutFileText({initialLayout(), {}}));
    edit(o);
    return textOf(o);
}

// The parameter is the name of the code page that is pinned for the test.
class LayoutFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LayoutFileTest, EveryColumnIsWrittenAndALayoutComesBackUnchanged)
{
    // The code page stays pinned for both the write and the read, so the text conversion on each
    // side uses it.
    testsupport::PinnedCodePage codePage(GetParam());
    const LayoutFileContent written{editedLayout(), {1.5, -0.75, 2}};
    const std::string text = layoutFileText(written);

    // Each stored column is a key, found from the table itself.
    const QJsonObject o = jsonOf(text);
    // The expected keys come from the Barcode5Setup descriptor, so a column added to the table but
    // not written fails here and names the field.
    for (const dbFieldDescriptor& f : dbDescriptorOf<Barcode5Setup>().fields())
        EXPECT_TRUE(o.contains(QString::fromStdString(f.name()))) << f.name();
    // Texts are UTF-8 whatever the code page; fonts and colours are written as people read them.
    EXPECT_EQ(o["barcode"].toString().toStdString(), "條碼-42");
    EXPECT_EQ(o["string4Font"]["face"].toString().toStdString(), "新細明體");
    EXPECT_EQ(o["string5Color"].toString().toStdString(), "#FF0080");
    // string index 0's colour is never set, so it keeps the initial layout's colour, which is
    // written in a "system:" form rather than as #RRGGBB.
    EXPECT_EQ(o["string1Color"].toString().toStdString(), "system:8");
    EXPECT_EQ(o["calibration"]["scale"].toDouble(), 2);

    const ReadLayoutFile read = layoutOfFileText(text);
    EXPECT_EQ(read.content.layout, written.layout);
    EXPECT_EQ(read.content.calibration, written.calibration);
    EXPECT_TRUE(read.notes.empty());
    // Writing what was read must give the same text byte for byte, so the written text depends
    // only on the content.
    EXPECT_EQ(layoutFileText(read.content), text);
}

INSTANTIATE_TEST_SUITE_P(CodePages, LayoutFileTest, ::testing::Values("UTF-8", "BIG5"));

TEST(LayoutFile, UnknownKeysAreNotedAndMissingKeysTakeTheInitialValue)
{
    const std::string text = editedFile([](QJsonObject& o) {
        // A key that names no column is noted and skipped, and the read still succeeds.
        o["labelGap"] = 3; // from a newer version
        QJsonObject font = o["string2Font"].toObject();
        font["kerning"] = true;
        // Removing a key inside a font object keeps that property's initial value. An unknown key
        // inside a font is noted under its dotted path.
        font.remove("weight");
        font["height"] = -20;
        o["string2Font"] = font;
        // A missing cellWidth keeps its initial value, and a missing calibration gives a default
        // PageCalibration. Neither produces a note.
        o.remove("cellWidth");
        o.remove("calibration");
        o["col"] = 2;
    });
    const ReadLayoutFile read = layoutOfFileText(text);
    LabelLayout expected = initialLayout();
    expected.col = 2;
    expected.strings[1].font.font.height = -20;
    EXPECT_EQ(read.content.layout, expected);
    EXPECT_EQ(read.content.calibration, PageCalibration{});
    // Exactly two notes are expected, one for each unknown key. Missing keys add none.
    ASSERT_EQ(read.notes.size(), 2u);
    EXPECT_EQ(read.notes[0], "略過不認得的欄位 \"labelGap\".");
    EXPECT_EQ(read.notes[1], "略過不認得的欄位 \"string2Font.kerning\".");

    // A layout that names no printer has no calibration to carry.
    const ReadLayoutFile lone = layoutOfFileText(editedFile([](QJsonObject& o) {
        // The initial layout names no printer, so a calibration in the file is dropped with a note
        // instead of refusing the file.
        o["calibration"] = QJsonObject{{"horizontal", 2}};
    }));
    EXPECT_EQ(lone.notes, std::vector<std::string>{"版面沒有指定印表機 (printerName), 略過它的校正."});
    EXPECT_EQ(lone.content.calibration, PageCalibration{});
}

TEST(LayoutFile, ABadValueRefusesTheWholeFileNamingTheField)
{
    struct Case {
        std::function<void(QJsonObject&)> edit;
        const char* message;
    };
    // Each case changes one value in a valid file. Messages are matched as substrings, so a case
    // can pin the whole reason or just the field and its value.
    const Case cases[] = {
        {[](QJsonObject& o) { o["cellHeight"] = "26,7"; }, "欄位 cellHeight 的值 \"26,7\" 不能用: 必須是數值."},
        {[](QJsonObject& o) { o["row"] = 2.5; }, "欄位 row 的值 2.5 不能用: 必須是 -32768 到 32767 之間的整數."},
        {[](QJsonObject& o) { o["row"] = 0; }, "欄位 row 的值 0 不能用: "},
        {[](QJsonObject& o) { o["cellWidth"] = -1; }, "欄位 cellWidth 的值 -1 不能用: "},
        {[](QJsonObject& o) { o["code"] = 200; }, "欄位 code 的值 200 不能用: 必須是 -128 到 127"},
        {[](QJsonObject& o) { o["code"] = 99; }, "欄位 code 的值 99 不能用: 必須是 -1 到 "},
        {[](QJsonObject& o) { o["pageSize"] = 10; }, "欄位 pageSize 的值 10 不能用: 必須是 -1 到 9 之間的整數"},
        {[](QJsonObject& o) { o["display"] = 1; }, "欄位 display 的值 1 不能用: 必須是 true 或 false."},
        {[](QJsonObject& o) { o["barcode"] = 5; }, "欄位 barcode 的值 5 不能用: 必須是文字"},
        {[](QJsonObject& o) { o["barcodeColor"] = "red"; },
         "欄位 barcodeColor 的值 \"red\" 不能用: 必須是 \"#RRGGBB\""},
        {[](QJsonObject& o) { o["string3Font"] = "Arial"; },
         "欄位 string3Font 的值 \"Arial\" 不能用: 必須是字型的物件"},
        {[](QJsonObject& o) {
             QJsonObject f = o["string3Font"].toObject();
             f["weight"] = "bold";
             o["string3Font"] = f;
         },
         "欄位 string3Font.weight 的值 \"bold\" 不能用"},
        {[](QJsonObject& o) {
             QJsonObject f = o["barcodeFont"].toObject();
             // Forty ASCII characters exceed the 31-byte limit on a face name. Only the reason is
             // checked, not the field prefix.
             f["face"] = QString(40, 'A');
             o["barcodeFont"] = f;
         },
         "字型名稱最多 31 個位元組."},
        {[](QJsonObject& o) {
             o["calibration"] = QJsonObject{{"scale", 150}};
         },
         "欄位 calibration.scale 的值 150 不能用: 印表機校正的比例必須在 -100 到 100 ‰ 之間."},
        {[](QJsonObject& o) {
             o["calibration"] = QJsonObject{{"horizontal", "1"}};
         },
         "欄位 calibration.horizontal 的值 \"1\" 不能用: 必須是數值."},
        {[](QJsonObject& o) { o["barWidthReduction"] = 5000; }, "欄位 barWidthReduction 的值 5000 不能用"},
    };
    // A file that is accepted records a failure and the loop goes on, so every case is reported in
    // one run.
    for (const Case& c : cases) {
        const std::string text = editedFile(c.edit);
        try {
            layoutOfFileText(text);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ELayoutFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    // Whole-file errors are compared exactly. The doubled comma sits on the third line of the
    // text, and both a top-level array and an object without the format key are refused as not
    // being a layout file.
    const std::pair<std::string, const char*> files[] = {
        {"{\n  \"format\": \"tolvane-layout\",\n  \"row\": 3,,\n}", "不是正確的 JSON 文字 (第 3 行)."},
        {"[1, 2]", "不是條碼列印系統的版面檔案 (沒有 \"format\": \"tolvane-layout\")."},
        {"{\"row\": 3}", "不是條碼列印系統的版面檔案 (沒有 \"format\": \"tolvane-layout\")."},
    };
    for (const auto& [text, message] : files) {
        try {
            layoutOfFileText(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ELayoutFileError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// A text the active code page cannot hold is refused, not stored as question marks.
TEST(LayoutFile, ATextOutsideTheCodePageIsRefused)
{
    // BIG5 is pinned so that the emoji in the barcode has no form in the target code page.
    testsupport::PinnedCodePage codePage("BIG5");
    const std::string text =
        editedFile([](QJsonObject& o) { o["barcode"] = QString::fromUtf8("價格 \xF0\x9F\x98\x80"); });
    try {
        layoutOfFileText(text);
        ADD_FAILURE() << "a character Big5 lacks was taken into it";
    } catch (const ELayoutFileError& e) {
        // The expected prefix is converted into the pinned code page before searching, since the
        // error text is compared in that encoding.
        EXPECT_NE(std::string(e.what()).find(codepage::fromUtf8("欄位 barcode 的值")), std::string::npos);
    }
}

TEST(LayoutFile, FilesAreReplacedWholeAndOnlyRegularFilesAreRead)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("shop.json");
    writeLayoutFile(path, {editedLayout(), {}});
    EXPECT_EQ(readLayoutFile(path).content.layout, editedLayout());
    // Writing the initial layout over the edited file must read back as the initial layout, which
    // shows the old file is replaced rather than merged.
    writeLayoutFile(path, {initialLayout(), {}});
    EXPECT_EQ(readLayoutFile(path).content.layout, initialLayout());

    // A directory with a .json name has to be refused as a folder, not read.
    std::filesystem::create_directory(dir.file("folder.json"));
    const std::pair<std::string, std::string> refused[] = {
        {dir.file("nowhere.json"), "檔案不存在."},
        {dir.file("folder.json"), "是資料夾, 不是檔案."},
        {"/dev/zero", "不是一般檔案."},
    };
    for (const auto& [file, why] : refused) {
        try {
            readLayoutFile(file);
            ADD_FAILURE() << file;
        } catch (const ELayoutFileError& e) {
            // Each refusal gives the path followed by the reason for that kind of entry.
            EXPECT_EQ(std::string(e.what()), "無法讀取版面檔案 " + file + ": " + why);
        }
    }
    try {
        // Writing into a missing parent folder fails instead of creating the folder.
        writeLayoutFile(dir.file("no-folder/shop.json"), {initialLayout(), {}});
        ADD_FAILURE() << "written into a folder that is not there";
    } catch (const ELayoutFileError& e) {
        EXPECT_EQ(std::string(e.what()), "無法寫入版面檔案 " + dir.file("no-folder/shop.json") + ": 資料夾不存在");
    }
}

} // namespace
