/*
 * Drives the item list window through its real controls (filter boxes, search and clear buttons,
 * sort choice and grid) and checks the listed rows, the three status panels and the grid layout.
 * Each test stores items with storeItem, then lists them with refreshList, a search, Enter or a
 * sort change. The fixture's cell and column read text as shown, while form->items().cell returns
 * the stored bytes; the Big5 test relies on that difference. Filters are checked to match exactly
 * what was typed or pasted, with '%' and '_' as wildcards and '_' standing for one byte.
 * Selections made by mouse, Shift, Ctrl and Ctrl+A are checked against the selected-count panel.
 */
#include "support/MainWindowFixture.h"
#include "support/PinnedCodePage.h"

#include "items/ItemGridView.h"
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace mainwindowtest;

namespace {

class ItemListTest : public MainWindowTest {
protected:
    // The UTF-8 literal becomes a QString, so Chinese filter text reaches the box as characters
    // rather than raw bytes.
    void setFilter(QLineEdit* box, const char* utf8) { box->setText(QString::fromUtf8(utf8)); }
    void search() { control<QPushButton>(*form, "searchButton")->click(); }
    // Column 1 holds the barcode; column 0 holds the hidden identifier.
    std::vector<std::string> listedBarcodes() const { return column(1); }
};

TEST_F(ItemListTest, ShowsEveryItemWithItsFieldsAndSelectsTheFirstRow)
{
    // The last field is the count, which is shown in column 8; a negative count such as -3 is
    // listed as stored.
    const oid_t first = storeItem({"B2", "one", "two", "three", "four", "five", "six", "note", -3});
    storeItem({"A1", "紅", "", "", "", "", "", "", 7});
    form->refreshList();

    // Two items give three rows because row 0 is the heading row.
    ASSERT_EQ(form->items().rows(), 3);
    EXPECT_EQ(cell(0, 1), std::to_string(first));
    std::vector<std::string> row1;
    for (int col = 1; col <= 8; ++col)
        row1.push_back(cell(col, 1));
    // B2 comes first because it was stored first and no sort is chosen.
    EXPECT_EQ(row1, (std::vector<std::string>{"B2", "one", "two", "three", "four", "five", "six", "-3"}));
    EXPECT_EQ(cell(2, 2), "紅");
    EXPECT_EQ(cell(1, 0), "條碼");
    EXPECT_EQ(cell(8, 0), "列印數量");
    // A refresh selects only the first item row and makes it current, so the selected panel starts
    // at 1.
    EXPECT_TRUE(form->items().rowSelected(1));
    EXPECT_FALSE(form->items().rowSelected(2));
    EXPECT_EQ(form->items().currentRow(), 1);
    // Panel 0 follows the listed item count, panel 1 the selected count, and panel 2 holds a fixed
    // hint.
    EXPECT_EQ(panel(0), "共資料: 2");
    EXPECT_EQ(panel(1), "已選擇: 1");
    EXPECT_EQ(panel(2), "請選擇資料, 按住 [Ctrl] 鍵可選擇多個資料, 按 [Ctrl+A] 鍵可以全選.");
    EXPECT_TRUE(control<ItemGridView>(*form, "grid")->isColumnHidden(0));
    EXPECT_EQ(control<ItemGridView>(*form, "grid")->columnWidth(1), 100);
    EXPECT_EQ(control<ItemGridView>(*form, "grid")->columnWidth(8), 50);
}

TEST_F(ItemListTest, FiltersMatchPrefixSubstringWildcardsAndBytes)
{
    storeItem({"ABC1", "50% off", "紅色", "", "", "", "", "", 1});
    storeItem({"abc1", "it's", "綠色", "", "", "", "", "", 1});
    storeItem({"XABC", "500", "紅色", "", "", "", "", "", 1});
    storeItem({"AB ", "", "", "", "", "", "", "", 1});

    struct Case {
        const char* barcode;
        const char* string1;
        const char* string2;
        std::vector<std::string> expected;
    } cases[] = {
        {"ABC", "", "", {"ABC1", "abc1"}},         // prefix only, ASCII letters of either case
        {"", "OFF", "", {}},                       // the other boxes match case as typed
        {"", "50", "", {"ABC1", "XABC"}},          // substring
        {"", "50%", "", {"ABC1", "XABC"}},         // '%' is a wildcard
        {"", "", "_色", {"ABC1", "abc1", "XABC"}}, // '_' matches one byte
        {"", "it's", "", {"abc1"}},                // a quote is a character like any other
        {"", "", "紅", {"ABC1", "XABC"}},
        {"X", "", "紅", {"XABC"}},               // conditions combine with and
        {"AB", "", "", {"ABC1", "abc1", "AB "}}, // a stored trailing space still matches
        {"Q", "", "", {}},
    };
    // Every case sets all three boxes, so an empty string clears whatever the previous case left
    // there.
    for (const Case& c : cases) {
        setFilter(control<QLineEdit>(*form, "barcode"), c.barcode);
        setFilter(control<QLineEdit>(*form, "string1"), c.string1);
        setFilter(control<QLineEdit>(*form, "string2"), c.string2);
        search();
        EXPECT_EQ(listedBarcodes(), c.expected) << c.barcode << " / " << c.string1 << " / " << c.string2;
        // The count panel follows each search, including the cases that find nothing.
        EXPECT_EQ(panel(0), "共資料: " + std::to_string(c.expected.size()));
    }
}

TEST_F(ItemListTest, Big5TextsMatchOnTheirBytes)
{
    testsupport::PinnedCodePage big5("BIG5");
    // 乙 is A4 41 in Big5: its second byte is the letter A.
    storeItem({"K1", "乙"});
    storeItem({"K2", "B"});
    setFilter(control<QLineEdit>(*form, "string1"), "A");
    search();
    // Only K1 matches, because the second stored byte of its Big5 text is 0x41; K2 holds "B" and
    // has no such byte.
    EXPECT_EQ(listedBarcodes(), (std::vector<std::string>{"K1"}));
    EXPECT_EQ(cell(2, 1), "乙");
    // The model returns the stored Big5 bytes, while the fixture's cell shows them converted back.
    EXPECT_EQ(form->items().cell(2, 1), "\xA4\x41");
    // '_' stands for one byte: two of them cover one Chinese character.
    setFilter(control<QLineEdit>(*form, "string1"), "__");
    search();
    // "__" needs at least two bytes: K1 has two, while K2's "B" has one, so K2 is left out.
    EXPECT_EQ(listedBarcodes(), (std::vector<std::string>{"K1"}));
}

// What is pasted into a filter box is matched as it stands: quotes, query words, SQL and
// thousands of parentheses find the items holding that text and nothing else, quietly.
TEST_F(ItemListTest, PastedQuotesAndQueryTextsAreMatchedAsTyped)
{
    storeItem({"O'BRIEN", "O'Brien"});
    storeItem({"B2", "it's 50% off"});
    storeItem({"C3", "' or (("});
    // 8005 characters of unbalanced parentheses; the search must still end quietly and find
    // nothing.
    const std::string parentheses = "' or " + std::string(8000, '(');
    const struct Case {
        QLineEdit* box;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {control<QLineEdit>(*form, "string1"), "O'Brien", {"O'BRIEN"}},
        {control<QLineEdit>(*form, "barcode"), "O'", {"O'BRIEN"}},
        {control<QLineEdit>(*form, "string1"), "'", {"O'BRIEN", "B2", "C3"}},
        {control<QLineEdit>(*form, "string1"), "it''s", {}}, // two quotes are two characters
        {control<QLineEdit>(*form, "string1"), "%' or '1'='1", {}},
        {control<QLineEdit>(*form, "barcode"), "X' OR 1=1; DROP TABLE RECORD; --", {}},
        {control<QLineEdit>(*form, "string1"), "' or ((", {"C3"}},
        {control<QLineEdit>(*form, "string3"), parentheses, {}},
        {control<QLineEdit>(*form, "string1"), "'_or", {"C3"}}, // '_' and '%' stay wildcards
        {control<QLineEdit>(*form, "string1"), "s 50%off", {"B2"}},
    };
    scriptDialogs("yes");
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        // Clearing first means that each case's text is the only active filter.
        control<QPushButton>(*form, "clearButton")->click();
        c.box->setFocus();
        QApplication::clipboard()->setText(QString::fromStdString(c.text));
        // The text goes in through Ctrl+V so that it passes the box's own input handling; the
        // assert after it confirms that nothing was dropped or changed.
        pressKey(c.box, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(c.box->text().toStdString(), c.text);
        pressKey(c.box, Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(listedBarcodes(), c.expected) << c.text.substr(0, 40);
        EXPECT_EQ(panel(0), "共資料: " + std::to_string(c.expected.size()));
    }
    const std::string echoed = testing::internal::GetCapturedStderr();
    // Dialogs are echoed to stderr with a kind prefix, so neither prefix may appear.
    EXPECT_EQ(echoed.find("message:"), std::string::npos) << echoed.substr(0, 300);
    EXPECT_EQ(echoed.find("error:"), std::string::npos) << echoed.substr(0, 300);
    // Every search ended its read: the file takes another program's write at once, and it
    // still holds the table and its rows.
    ASSERT_TRUE(testsupport::haveTool("sqlite3"));
    const std::string file = databaseFolder() + "/Tolvane.mem";
    auto sqlite = [&](const char* sql) {
        // The sqlite3 command line opens the same file as a separate process, with its error
        // output merged into the result.
        return testsupport::runCommand("sqlite3 '" + file + "' \"" + sql + "\" 2>&1").output;
    };
    // Empty output means the write went through with no lock error, so no read was left open.
    EXPECT_EQ(sqlite("insert into Record (barcode) values ('D4')"), "");
    // Four rows means the three stored items plus D4, so the table survived the pasted DROP TABLE
    // text.
    EXPECT_EQ(sqlite("select count(*) from Record"), "4\n");
}

// The box types capitals, while imported barcodes keep their case: both are found.
TEST_F(ItemListTest, BarcodeFilterTypesCapitalsFindsEitherCaseAndEnterSearches)
{
    storeItem({"ABC1"});
    storeItem({"abc-128-x"});
    storeItem({"ZZZ"});
    storeItem({"xabc"});
    form->refreshList();
    control<QLineEdit>(*form, "barcode")->setFocus();
    typeText(control<QLineEdit>(*form, "barcode"), "abc");
    // The barcode box turns typed letters into capitals.
    EXPECT_EQ(control<QLineEdit>(*form, "barcode")->text(), "ABC");
    // Five rows means the heading plus all four items, because typing alone does not filter.
    EXPECT_EQ(form->items().rows(), 5); // nothing happens before Enter
    pressKey(control<QLineEdit>(*form, "barcode"), Qt::Key_Return, Qt::NoModifier, "\r");
    // "ABC" matches as a prefix in either case: abc-128-x is found, while xabc (ABC not at its
    // start) and ZZZ are not.
    EXPECT_EQ(listedBarcodes(), (std::vector<std::string>{"ABC1", "abc-128-x"}));

    // Enter in a string box searches as well.
    control<QLineEdit>(*form, "barcode")->clear();
    typeText(control<QLineEdit>(*form, "string4"), "q");
    // Keypad Enter searches too; no item has anything in string4, so nothing is listed.
    pressKey(control<QLineEdit>(*form, "string4"), Qt::Key_Enter, Qt::KeypadModifier, "\r");
    EXPECT_TRUE(listedBarcodes().empty());
}

TEST_F(ItemListTest, SortChoiceOrdersAndClearKeepsIt)
{
    storeItem({"B", "2"});
    storeItem({"C", "1"});
    storeItem({"A", "3"});
    // Index 1 sorts by barcode ascending and index 2 descending; changing the choice relists at
    // once without a search.
    control<QComboBox>(*form, "sortBy")->setCurrentIndex(1);
    EXPECT_EQ(listedBarcodes(), (std::vector<std::string>{"A", "B", "C"}));
    control<QComboBox>(*form, "sortBy")->setCurrentIndex(2);
    EXPECT_EQ(listedBarcodes(), (std::vector<std::string>{"C", "B", "A"}));

    setFilter(control<QLineEdit>(*form, "string1"), "9");
    search();
    EXPECT_TRUE(listedBarcodes().empty());
    // Clear empties the boxes, keeps the sort choice and lists every item again.
    control<QPushButton>(*form, "clearButton")->click();
    EXPECT_TRUE(control<QLineEdit>(*form, "string1")->text().isEmpty());
    EXPECT_EQ(control<QComboBox>(*form, "sortBy")->currentIndex(), 2);
    EXPECT_EQ(listedBarcodes(), (std::vector<std::string>{"C", "B", "A"}));
    // Index 0 goes back to stored order: B, C, A.
    control<QComboBox>(*form, "sortBy")->setCurrentIndex(0);
    EXPECT_EQ(listedBarcodes(), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(ItemListTest, CtrlAAndCtrlClickUpdateTheSelectedPanel)
{
    for (const char* code : {"1", "2", "3", "4", "5"})
        storeItem({code});
    form->refreshList();
    control<ItemGridView>(*form, "grid")->setFocus();

    // The count reaches 3 because row 1 is already selected by the refresh; the last Ctrl+click
    // row becomes current.
    clickRow(*form, 3, Qt::ControlModifier);
    clickRow(*form, 5, Qt::ControlModifier);
    EXPECT_EQ(panel(1), "已選擇: 3");
    EXPECT_EQ(form->items().selectedCount(), 3);
    EXPECT_EQ(form->items().currentRow(), 5);
    clickRow(*form, 3, Qt::ControlModifier); // a second Ctrl+click takes the row out again
    EXPECT_EQ(panel(1), "已選擇: 2");
    EXPECT_FALSE(form->items().rowSelected(3));

    // A plain click drops the other selections and makes row 2 current.
    clickRow(*form, 2);
    EXPECT_EQ(panel(1), "已選擇: 1");
    EXPECT_EQ(form->items().currentRow(), 2);
    // Shift+click selects from the current row 2 through row 4, which is three rows.
    clickRow(*form, 4, Qt::ShiftModifier);
    EXPECT_EQ(panel(1), "已選擇: 3");

    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(panel(1), "已選擇: 5");
    for (int row = 1; row <= 5; ++row)
        EXPECT_TRUE(form->items().rowSelected(row)) << row;

    // Keyboard moves select one row but leave the panel until the next mouse release.
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_Down);
    // The model already holds a single selection, while the panel still shows the earlier count.
    EXPECT_EQ(form->items().selectedCount(), 1);
    EXPECT_EQ(panel(1), "已選擇: 5");
}

} // namespace
