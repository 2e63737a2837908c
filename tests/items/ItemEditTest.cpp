/*
 * Drives the main window's item dialog the way a user does, by keys, clicks and double clicks on
 * the grid, and checks both what the dialog shows and what ends up in the table. Each test
 * registers a handler with whenModal before the key or click that opens the modal dialog. The
 * handler fills the boxes and saves with F4 or the save button, or leaves with Escape. With
 * scriptDialogs, messages and questions answer themselves and their text is read from captured
 * standard error. storedItems reads the table back with ids, while column, cell and panel read
 * what the grid and the status bar show.
 */
#include "items/TRecordForm.h"
#include "support/HelpWindowDriving.h"
#include "support/MainWindowFixture.h"

#include "items/ItemGridView.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace mainwindowtest;

namespace {

// Small helpers over the main-window fixture: boxes are filled and read as UTF-8, and items gives
// the stored items without their ids, in storedItems' order.
class ItemEditTest : public MainWindowTest {
protected:
    // Takes UTF-8, so the Chinese literals in the tests reach the box unchanged; text reads a box
    // back the same way.
    static void fill(QLineEdit* box, const char* utf8) { box->setText(QString::fromUtf8(utf8)); }
    static std::string text(QLineEdit* box) { return box->text().toStdString(); }

    // Opens the add dialog with F2, lets drive fill it, and returns once it has closed.
    void addWith(std::function<void(TRecordForm&)> drive)
    {
        // Registered first: the F2 press below runs the dialog's modal loop, so drive must already
        // be waiting to act inside it.
        whenModal<TRecordForm>(std::move(drive));
        pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F2);
    }
    // Drops the ids, for tests that compare only the values.
    std::vector<ShownItem> items() const
    {
        std::vector<ShownItem> out;
        for (auto& [id, item] : storedItems())
            out.push_back(item);
        return out;
    }
};

TEST_F(ItemEditTest, AddWithOnlyABarcodeStoresDefaults)
{
    bool saw = false;
    addWith([&](TRecordForm& d) {
        saw = true;
        EXPECT_EQ(d.windowTitle().toStdString(), "列印資料");
        EXPECT_EQ(text(control<QLineEdit>(d, "count")), "1");
        EXPECT_TRUE(control<QLineEdit>(d, "barcode")->hasFocus());
        // Only the barcode is typed, and its leading spaces are stored as typed, not trimmed.
        fill(control<QLineEdit>(d, "barcode"), "  ab-1");
        // F4 inside the dialog saves, where on the grid it deletes.
        pressKey(control<QLineEdit>(d, "barcode"), Qt::Key_F4);
    });
    ASSERT_TRUE(saw);
    // ShownItem holds barcode, string1 to string6, remark and count, so this is the barcode alone
    // with the default count of 1.
    EXPECT_EQ(items(), (std::vector<ShownItem>{{"  ab-1", "", "", "", "", "", "", "", 1}}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"  ab-1"}));
    EXPECT_EQ(panel(0), "共資料: 1");

    // The same barcode again makes a second item.
    addWith([&](TRecordForm& d) {
        // A duplicate barcode is not refused: the save button stores a second item, listed after
        // the first.
        fill(control<QLineEdit>(d, "barcode"), "  ab-1");
        control<QPushButton>(d, "uSave")->click();
    });
    EXPECT_EQ(items().size(), 2u);
    EXPECT_EQ(column(1), (std::vector<std::string>{"  ab-1", "  ab-1"}));
}

TEST_F(ItemEditTest, BlankBarcodeIsRefusedAndTheDialogStays)
{
    // Scripted dialogs write each message to standard error, which is captured to check the
    // refusal text.
    scriptDialogs("yes");
    testing::internal::CaptureStderr();
    bool stayed = false;
    addWith([&](TRecordForm& d) {
        // Blanks and a tab alone count as no barcode, unlike leading spaces before real text.
        fill(control<QLineEdit>(d, "barcode"), " \t ");
        fill(control<QLineEdit>(d, "string1"), "kept");
        pressKey(control<QLineEdit>(d, "barcode"), Qt::Key_F4);
        // The refusal must leave the dialog open, with focus back on the barcode and the other
        // typed text kept.
        stayed = d.isVisible() && control<QLineEdit>(d, "barcode")->hasFocus() &&
                 text(control<QLineEdit>(d, "string1")) == "kept";
        // Escape leaves without saving, so the table stays empty.
        pressKey(control<QLineEdit>(d, "barcode"), Qt::Key_Escape);
    });
    const std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stayed);
    EXPECT_NE(echoed.find("message: 條碼錯誤"), std::string::npos) << echoed;
    EXPECT_TRUE(items().empty());
}

TEST_F(ItemEditTest, BadCountsKeepTheDialogOpenWithWhatWasTyped)
{
    scriptDialogs("yes");
    // The first two fail the integer parse; the other two lie one past each end of the 16-bit
    // count, -32768 to 32767.
    struct Case {
        const char* count;
        const char* message;
    } cases[] = {
        {"", "message: '' is not a valid integer value"},
        {"2x", "message: '2x' is not a valid integer value"},
        {"32768", "message: '32768' 超出列印數量的範圍 -32768 至 32767."},
        {"-32769", "message: '-32769' 超出列印數量的範圍 -32768 至 32767."},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        bool stayed = false;
        addWith([&](TRecordForm& d) {
            fill(control<QLineEdit>(d, "barcode"), "C1");
            fill(control<QLineEdit>(d, "string2"), "typed");
            fill(control<QLineEdit>(d, "count"), c.count);
            pressKey(control<QLineEdit>(d, "count"), Qt::Key_F4);
            stayed = d.isVisible() && control<QLineEdit>(d, "count")->hasFocus() &&
                     text(control<QLineEdit>(d, "barcode")) == "C1" &&
                     text(control<QLineEdit>(d, "string2")) == "typed" &&
                     text(control<QLineEdit>(d, "count")) == c.count;
            // Mended in place, the same dialog saves.
            fill(control<QLineEdit>(d, "count"), "-32768");
            // -32768, the lowest count the range allows, is accepted, so each of the four cases
            // ends in one stored item.
            pressKey(control<QLineEdit>(d, "count"), Qt::Key_F4);
        });
        const std::string echoed = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(stayed) << c.count;
        EXPECT_NE(echoed.find(c.message), std::string::npos) << echoed;
    }
    std::vector<ShownItem> stored = items();
    // One item per case: the refused tries stored nothing themselves.
    ASSERT_EQ(stored.size(), 4u);
    for (const ShownItem& item : stored)
        EXPECT_EQ(item, (ShownItem{"C1", "", "typed", "", "", "", "", "", -32768}));
}

TEST_F(ItemEditTest, EnterMovesOnInLineBoxesAndBreaksLinesInTheMultiLineOnes)
{
    addWith([&](TRecordForm& d) {
        control<QLineEdit>(d, "barcode")->setFocus();
        // Return is sent with the text "\r" that a real key press carries; in a line box it moves
        // focus to the next box.
        pressKey(control<QLineEdit>(d, "barcode"), Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_TRUE(control<QLineEdit>(d, "string1")->hasFocus());
        control<QLineEdit>(d, "string2")->setFocus();
        pressKey(control<QLineEdit>(d, "string2"), Qt::Key_Return, Qt::NoModifier, "\r");
        // The box after string2 is the multi-line string3, where Return breaks the line instead:
        // "a", Return, "b" gives "a\nb" and focus stays.
        EXPECT_TRUE(control<QPlainTextEdit>(d, "string3")->hasFocus());
        control<QPlainTextEdit>(d, "string3")->insertPlainText("a");
        pressKey(control<QPlainTextEdit>(d, "string3"), Qt::Key_Return, Qt::NoModifier, "\r");
        control<QPlainTextEdit>(d, "string3")->insertPlainText("b");
        EXPECT_TRUE(control<QPlainTextEdit>(d, "string3")->hasFocus());
        EXPECT_EQ(control<QPlainTextEdit>(d, "string3")->toPlainText().toStdString(), "a\nb");
        control<QLineEdit>(d, "count")->setFocus();
        pressKey(control<QLineEdit>(d, "count"), Qt::Key_Return, Qt::NoModifier, "\r");
        // From count, Return moves on to the multi-line remark.
        EXPECT_TRUE(control<QPlainTextEdit>(d, "remark")->hasFocus());
        // The barcode is filled only now, just before F4 saves from the remark box.
        fill(control<QLineEdit>(d, "barcode"), "M");
        pressKey(control<QPlainTextEdit>(d, "remark"), Qt::Key_F4);
    });
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].s3, "a\nb");
}

TEST_F(ItemEditTest, ChangeShowsEveryFieldAndKeepsTheIdentifier)
{
    // Every field set, with line breaks in the multi-line ones and a negative count, so any field
    // shown or stored wrongly is caught.
    const ShownItem original{"X1", "一", "二", "line 1\nline 2", "四", "五", "六", "備註\n第二行", -1};
    // An item stored first puts the one under test in row 2, so the row chosen is not simply the
    // first.
    storeItem({"other"});
    const oid_t id = storeItem(original);
    form->refreshList();
    clickRow(*form, 2);

    // Saving unchanged stores the same values.
    ShownItem shown;
    // Reads every box before saving; the count box is parsed back to a number to compare with the
    // stored one.
    whenModal<TRecordForm>([&](TRecordForm& d) {
        shown = {text(control<QLineEdit>(d, "barcode")),
                 text(control<QLineEdit>(d, "string1")),
                 text(control<QLineEdit>(d, "string2")),
                 control<QPlainTextEdit>(d, "string3")->toPlainText().toStdString(),
                 text(control<QLineEdit>(d, "string4")),
                 text(control<QLineEdit>(d, "string5")),
                 text(control<QLineEdit>(d, "string6")),
                 control<QPlainTextEdit>(d, "remark")->toPlainText().toStdString(),
                 std::stoi(text(control<QLineEdit>(d, "count")))};
        pressKey(control<QLineEdit>(d, "barcode"), Qt::Key_F4);
    });
    // F3 on the grid opens the current row, chosen by the click above, in the dialog.
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F3);
    EXPECT_EQ(shown, original);
    EXPECT_EQ(storedItems().back(), std::make_pair(id, original));

    // A double click on the row opens it too; the change lands in the same item.
    whenModal<TRecordForm>([&](TRecordForm& d) {
        fill(control<QLineEdit>(d, "string6"), "changed");
        fill(control<QLineEdit>(d, "count"), "0");
        control<QPushButton>(d, "uSave")->click();
    });
    // The last argument makes this a double click on row 2.
    clickRow(*form, 2, Qt::NoModifier, true);
    ShownItem changed = original;
    changed.s6 = "changed";
    changed.count = 0;
    EXPECT_EQ(storedItems().back(), std::make_pair(id, changed));
    // Grid column 0 shows the id and column 7 string6, so the list shows the change on the same
    // item.
    EXPECT_EQ(cell(0, 2), std::to_string(id));
    EXPECT_EQ(cell(7, 2), "changed");

    // Cancel writes nothing.
    whenModal<TRecordForm>([&](TRecordForm& d) {
        fill(control<QLineEdit>(d, "barcode"), "lost");
        pressKey(control<QLineEdit>(d, "barcode"), Qt::Key_Escape);
    });
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F3);
    EXPECT_EQ(storedItems().back(), std::make_pair(id, changed));
}

TEST_F(ItemEditTest, ChangeWithoutACurrentRowSaysSoAndHeadingDoubleClickDoesNothing)
{
    scriptDialogs("yes");
    testing::internal::CaptureStderr();
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("message: 沒有選擇資料."), std::string::npos);

    realDialogs();
    storeItem({"H"});
    form->refreshList();
    // A double click on the heading or below the last row opens no dialog (none is
    // driven here, so one opening would block the test).
    QHeaderView* header = control<ItemGridView>(*form, "grid")->horizontalHeader();
    // Five pixels into the second section of the header, inside the heading row.
    const QPointF onHeading(header->sectionViewportPosition(1) + 5, 5);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, onHeading, header->mapToGlobal(onHeading), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &dbl);
    // Three pixels above the viewport's bottom, below the single row of H.
    const QPointF below(20, control<ItemGridView>(*form, "grid")->viewport()->height() - 3);
    QMouseEvent dblBelow(QEvent::MouseButtonDblClick, below,
                         control<ItemGridView>(*form, "grid")->viewport()->mapToGlobal(below), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control<ItemGridView>(*form, "grid")->viewport(), &dblBelow);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ItemEditTest, DeleteAsksByBarcodeOrCountAndRemovesExactlyTheSelected)
{
    for (const char* code : {"D1", "D2", "D3", "D4", "D5"})
        storeItem({code});
    form->refreshList();

    // One selected item: the question names its barcode; "no" keeps everything.
    scriptDialogs("no");
    clickRow(*form, 2);
    testing::internal::CaptureStderr();
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F4);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("question: 刪除條碼 'D2' 資料嗎?"), std::string::npos);
    EXPECT_EQ(items().size(), 5u);

    // Ctrl-clicks add rows 1 and 4 to row 2, still selected from before, so D1, D2 and D4 are
    // asked about and removed.
    scriptDialogs("yes");
    clickRow(*form, 1, Qt::ControlModifier);
    clickRow(*form, 4, Qt::ControlModifier);
    testing::internal::CaptureStderr();
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F4);
    // With more than one item the question gives their number instead of a barcode.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("question: 刪除3個資料嗎?"), std::string::npos);
    std::vector<std::string> left;
    for (const ShownItem& item : items())
        left.push_back(item.barcode);
    EXPECT_EQ(left, (std::vector<std::string>{"D3", "D5"}));
    // The grid is refreshed after deleting and lists only what is left.
    EXPECT_EQ(column(1), left);
    EXPECT_EQ(panel(0), "共資料: 2");
}

// A file written by another program may hold row ids past 2^32. 4,294,967,301 cut to 32
// bits is 5: every action must still reach the item the user chose.
TEST_F(ItemEditTest, IdentifiersPast32BitsNameTheirOwnItems)
{
    // The table is written directly with the sqlite3 tool, which can set any row id.
    ASSERT_TRUE(testsupport::haveTool("sqlite3"));
    auto sqlite = [](const char* sql) {
        return testsupport::runCommand("sqlite3 '" + databaseFolder() + "/Tolvane.mem' \"" + sql + "\" 2>&1").output;
    };
    ASSERT_EQ(sqlite("insert into Record (rowid, barcode, count) values (5, 'FIVE', 1), (4294967301, 'BIG', 2)"), "");
    form->refreshList();
    // Column 0 shows the full 64-bit id.
    EXPECT_EQ(column(0), (std::vector<std::string>{"5", "4294967301"}));

    std::string shown;
    whenModal<TRecordForm>([&](TRecordForm& d) {
        shown = text(control<QLineEdit>(d, "barcode")) + "/" + text(control<QLineEdit>(d, "count"));
        fill(control<QLineEdit>(d, "string1"), "changed");
        pressKey(control<QLineEdit>(d, "barcode"), Qt::Key_F4);
    });
    // Double click on row 2, the BIG item; the change must land on rowid 4294967301, not on 5.
    clickRow(*form, 2, Qt::NoModifier, true);
    EXPECT_EQ(shown, "BIG/2");
    addWith([&](TRecordForm& d) {
        fill(control<QLineEdit>(d, "barcode"), "NEW");
        pressKey(control<QLineEdit>(d, "barcode"), Qt::Key_F4);
    });
    // NEW gets 4294967302, one past the largest rowid, as SQLite assigns it.
    EXPECT_EQ(sqlite("select rowid, barcode, string1 from Record order by rowid"),
              "5|FIVE|\n4294967301|BIG|changed\n4294967302|NEW|\n");

    scriptDialogs("yes");
    // Deleting row 2 must remove BIG and leave FIVE.
    clickRow(*form, 2);
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F4);
    EXPECT_EQ(sqlite("select rowid, barcode from Record order by rowid"), "5|FIVE\n4294967302|NEW\n");
    EXPECT_EQ(column(1), (std::vector<std::string>{"FIVE", "NEW"}));
}

TEST_F(ItemEditTest, DeleteWithNothingListedDoesNothing)
{
    scriptDialogs("yes");
    testing::internal::CaptureStderr();
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F4);
    // With an empty list no question is asked at all.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("question:"), std::string::npos);
}

TEST_F(ItemEditTest, DialogHelpShowsTheMainHelpPageBesideTheDatabase)
{
    // The help page is looked for under this name in the database folder; its title marks it as
    // the test's own page.
    const std::string page = databaseFolder() + "/TolvaneStd.htm";
    testsupport::writeFile(page, "<html><head><title>本店的說明</title></head></html>");
    // The help window reports a canonical path, so the expected one is made canonical too.
    const std::string expected = std::filesystem::canonical(page).string();
    std::string shown;
    addWith([&](TRecordForm& d) {
        // F1 from whichever box has focus in the add dialog.
        pressKey(d.focusWidget(), Qt::Key_F1);
        if (const HelpWindow* help = testsupport::helpWindowOf(d); help && help->isVisible())
            shown = testsupport::shownPage(*help);
    });
    // Removed before the check, so the page is gone whatever the result.
    std::remove(page.c_str());
    EXPECT_EQ(shown, expected);
}

} // namespace
