// F11 and "條碼設定" in the real main window: the selected items of the list become labels.
#include "MainWindowSheet.h"

#include "LabelWindowDriving.h"
#include "barcode/MatrixCodes.h"
#include "labels/PrintTarget.h"
#include "platform/qt/PreviewWidget.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"

#include "support/Controls.h"
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

using testsupport::control;

using namespace mainwindowtest;
using namespace printtest;

namespace {

class PrintMainWindowTest : public MainWindowSheetTest {
protected:
    void SetUp() override
    {
        MainWindowSheetTest::SetUp();
        if (IsSkipped())
            return;
        // Room for TOLV-B's two memo lines above the bars, and for the value line below them,
        // where the check before printing wants them.
        editStoredSetup([](Barcode5Setup& row) {
            row.space3 = 4;
            row.vertical = 16;
            row.height = 5;
        });
        storeItem({"TOLV-A", "樣本一", "", "", "", "", "", "", 20});
        storeItem({"TOLV-SKIP", "", "", "", "", "", "", "", 9});
        storeItem({"TOLV-B", "樣本二", "", "第一行\n第二行", "", "", "", "", 15});
        form->refreshList();
        ASSERT_EQ(column(1), (std::vector<std::string>{"TOLV-A", "TOLV-SKIP", "TOLV-B"}));
    }
};

TEST_F(PrintMainWindowTest, F11PrintsTheSelectedItemsSheetBySheet)
{
    form->items().selectOnly(1);
    form->items().setRowSelected(3, true);
    JobRecorder printer;
    ModalWatcher watcher;
    control<QAction>(*form, "printAction")->trigger();
    EXPECT_EQ(watcher.shown, 0);
    EXPECT_EQ(watcher.preflight, std::vector<std::string>{});
    ASSERT_EQ(printer.jobs.size(), 2u);
    std::vector<std::string> sheet1(20, "TOLV-A");
    sheet1.insert(sheet1.end(), 10, "TOLV-B");
    EXPECT_EQ(printer.jobs[0].values, sheet1);
    EXPECT_EQ(printer.jobs[1].values, std::vector<std::string>(5, "TOLV-B"));
    EXPECT_STREQ(storedSetup().barcode, "TOLV-B");
}

TEST_F(PrintMainWindowTest, SettingsButtonShowsTheCurrentItemOnEveryCell)
{
    form->items().selectOnly(3);
    form->items().setCurrentRow(3);
    std::string barcode, memo;
    std::vector<std::string> previewed;
    ModalWatcher watcher([&](TBarcode5Form& window) {
        barcode = fromQString(control<QLineEdit>(window, "barcode")->text());
        memo = fromQString(control<QPlainTextEdit>(window, "string3")->toPlainText());
        for (const auto& object : control<TGmPreview>(window, "GmPreview1")->Model().Page(0).objects)
            if (const auto* text = std::get_if<TGmTextObject>(&object); text && text->text.rfind("TOLV-", 0) == 0)
                previewed.push_back(text->text);
        control<QLineEdit>(window, "horizontal")->setText("7.5");
    });
    control<QToolButton>(*form, "settingButton")->click();
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(codepage::toUtf8(barcode), "TOLV-B");
    EXPECT_EQ(codepage::toUtf8(memo), "第一行\n第二行");
    EXPECT_EQ(previewed, std::vector<std::string>(30, "TOLV-B"));
    EXPECT_DOUBLE_EQ(storedSetup().horizontal, 7.5);
}

// Ctrl+A selects every listed item wherever the focus is in the window, also in a filter
// box (a line edit takes Ctrl+A for its own text); F11 then prints them all.
TEST_F(PrintMainWindowTest, CtrlAFromTheFocusTheProgramLeavesThenF11PrintsEveryListedItem)
{
    auto labels = [](const std::vector<Job>& jobs) {
        std::vector<std::string> out;
        for (const Job& job : jobs)
            out.insert(out.end(), job.values.begin(), job.values.end());
        return out;
    };
    auto expected = [](std::initializer_list<std::pair<const char*, int>> items) {
        std::vector<std::string> out;
        for (const auto& [barcode, count] : items)
            out.insert(out.end(), count, barcode);
        return out;
    };

    // After start.
    QWidget* focus = focusAfterStart();
    ASSERT_NE(focus, nullptr);
    pressKey(focus, Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(panel(1), "已選擇: 3") << focus->objectName().toStdString();
    {
        JobRecorder printer;
        ModalWatcher watcher;
        pressKey(focus, Qt::Key_F11);
        EXPECT_EQ(labels(printer.jobs), expected({{"TOLV-A", 20}, {"TOLV-SKIP", 9}, {"TOLV-B", 15}}));
    }

    // After a search typed into a filter box, where the focus stays.
    control<QLineEdit>(*form, "string1")->setFocus();
    typeText(control<QLineEdit>(*form, "string1"), QString::fromUtf8("樣本"));
    pressKey(control<QLineEdit>(*form, "string1"), Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_EQ(column(1), (std::vector<std::string>{"TOLV-A", "TOLV-B"}));
    focus = QApplication::focusWidget();
    EXPECT_EQ(focus, control<QLineEdit>(*form, "string1"));
    pressKey(focus, Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(panel(1), "已選擇: 2");
    EXPECT_EQ(control<QLineEdit>(*form, "string1")->selectedText(), QString());
    JobRecorder printer;
    ModalWatcher watcher;
    pressKey(focus, Qt::Key_F11);
    EXPECT_EQ(labels(printer.jobs), expected({{"TOLV-A", 20}, {"TOLV-B", 15}}));
}

// With a 2D type, F11 first tries every selected item's value: one that the symbol cannot
// carry is named in the message before any sheet goes out (here the second sheet would hold
// it, after the first had been printed); the others print as QR codes.
TEST_F(PrintMainWindowTest, F11RefusesATooLongValueForQrCodeBeforeTheFirstSheet)
{
    editStoredSetup([](Barcode5Setup& row) { row.code = 8; });
    const oid_t id = storeItem({std::string(8000, 'x'), "太長", "", "", "", "", "", "", 1});
    form->refreshList();
    ASSERT_EQ(column(1).size(), 4u);
    form->items().selectOnly(1);
    form->items().setRowSelected(3, true);
    form->items().setRowSelected(4, true);
    {
        // What the application's error report shows (this test program has no report of its own).
        JobRecorder printer;
        try {
            pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F11);
            ADD_FAILURE() << "printed";
        } catch (const EMatrixValueError& e) {
            EXPECT_EQ(codepage::toUtf8(e.what()), "項目 ID " + std::to_string(id) + ": 條碼「" + std::string(30, 'x') +
                                                      "...」太長, 無法編成 QR Code.");
        }
        EXPECT_TRUE(printer.jobs.empty());
    }
    form->items().setRowSelected(4, false);
    JobRecorder printer;
    ModalWatcher watcher;
    // The Code 128 layout leaves a QR code too little quiet zone below it and beside string 1:
    // the check lists that, and the user prints anyway.
    watcher.answerPreflight = printAnyway;
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F11);
    ASSERT_EQ(printer.jobs.size(), 2u);
    std::vector<std::string> sheet1(20, "TOLV-A");
    sheet1.insert(sheet1.end(), 10, "TOLV-B");
    EXPECT_EQ(printer.jobs[0].matrixValues, sheet1);
    EXPECT_EQ(printer.jobs[0].values, sheet1); // the value lines under the symbols
    EXPECT_EQ(printer.jobs[1].matrixValues, std::vector<std::string>(5, "TOLV-B"));
}

// Answers the file dialog of the PDF target as a user does: puts the file's name into it
// and presses Enter.
class PdfFileAnswer {
public:
    explicit PdfFileAnswer(std::function<std::string()> path) : path_(std::move(path))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // A dialog still up long after its answer is closed, so that a failing test ends.
            if (dialog->property("answered").toBool()) {
                if (dialog->property("ticks").toInt() > 100) {
                    ADD_FAILURE() << "the file dialog did not take the file name";
                    dialog->reject();
                }
                dialog->setProperty("ticks", dialog->property("ticks").toInt() + 1);
                return;
            }
            dialog->setProperty("answered", true);
            ++asked;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setFocus();
            // Pasted: typed, the name's completions would pop up over the box.
            name->setText(QString::fromStdString(path_()));
            mainwindowtest::pressKey(name, Qt::Key_Return, Qt::NoModifier, "\r");
        });
        timer_.start();
    }
    int asked = 0;

private:
    std::function<std::string()> path_;
    QTimer timer_;
};

void choosePdfFileTarget()
{
    editStoredSetup([](Barcode5Setup& row) {
        static const std::string pdf = codepage::msg(kPdfFileEntry);
        row.printerName = pdf.c_str();
    });
}

TEST_F(PrintMainWindowTest, F11OnThePdfFileWritesTheWholeRunIntoOneFileAskedForOnce)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg");
    choosePdfFileTarget();
    editStoredSetup([](Barcode5Setup& row) { row.pageNo = 2; });
    storeItem({"TOLV-C", "", "", "", "", "", "", "", 11});
    form->refreshList();
    form->items().selectOnly(1);
    form->items().setRowSelected(4, true); // 20 + 11 labels: two sheets
    testsupport::TempDir dir;
    PdfFileAnswer answer([&] { return dir.file("run.pdf"); });
    ModalWatcher watcher;
    mainwindowtest::pressKey(focusAfterStart(), Qt::Key_F11);
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(watcher.shown, 0);

    const std::string pdf = dir.file("run.pdf");
    ASSERT_EQ(pdfPageCount(pdf), 4); // each sheet twice, in turn
    for (int page = 1; page <= 4; ++page) {
        const auto [w, h] = pdfPageSizeMm(pdf, page);
        EXPECT_NEAR(w, 210, 0.2);
        EXPECT_NEAR(h, 297, 0.2);
    }
    std::vector<std::string> first(20, "TOLV-A");
    first.insert(first.end(), 10, "TOLV-C");
    EXPECT_EQ(decodeCells(pdf, 1, SheetGeometry{}), first);
    std::vector<std::string> second(30);
    second[0] = "TOLV-C";
    EXPECT_EQ(decodeCells(pdf, 3, SheetGeometry{}), second);

    // A run whose file the user cancels prints nothing and stores nothing.
    const std::string before = testsupport::readFile(pdf);
    form->items().selectOnly(3);
    form->items().setRowSelected(4, true);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            mainwindowtest::pressKey(dialog, Qt::Key_Escape);
    });
    cancel.start(20);
    mainwindowtest::pressKey(focusAfterStart(), Qt::Key_F11);
    EXPECT_EQ(testsupport::readFile(pdf), before);
    EXPECT_STREQ(storedSetup().barcode, "TOLV-C");
}

// The start position set in "條碼設定" with its box and a click on the preview: the next
// run's first sheet leaves those cells empty, and the run after it is full again.
TEST_F(PrintMainWindowTest, AStartPositionAndUsedCellsFinishAHalfUsedSheetOnce)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg");
    choosePdfFileTarget();
    form->items().selectOnly(1);
    form->items().setRowSelected(3, true); // 20 TOLV-A, 15 TOLV-B
    form->items().setCurrentRow(1);

    int previewed = -1, marked = -1, start = -1;
    labelwindowtest::LabelWindowDriver driver([&](TBarcode5Form& window) {
        QSpinBox* box = control<QSpinBox>(window, "startPosition");
        box->setFocus(Qt::MouseFocusReason);
        labelwindowtest::pressKey(box, Qt::Key_A, Qt::ControlModifier);
        labelwindowtest::pressKey(box, Qt::Key_5, Qt::NoModifier, "5");
        // A click in the middle of cell 7 (the first cell of the third row).
        TGmPreview& preview = *control<TGmPreview>(window, "GmPreview1");
        const QRect page = preview.PageRect(0);
        const double k = preview.PixelsPerMm();
        const QPoint at = page.topLeft() + QPoint(int((10 + 31.7) * k), int((15.15 + 2 * 26.7 + 13.35) * k)) -
                          QPoint(preview.horizontalScrollBar()->value(), preview.verticalScrollBar()->value());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, preview.viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            labelwindowtest::deliver(preview.viewport(), event);
        }
        previewed = 0;
        for (const auto& object : preview.Model().Page(0).objects)
            previewed += std::holds_alternative<TGmBars>(object) ? 1 : 0;
        marked = static_cast<int>(preview.MarkedAreas().size());
        start = box->value();
        labelwindowtest::pressKey(labelwindowtest::focusAfterMessage(window), Qt::Key_Escape);
    });
    control<QToolButton>(*form, "settingButton")->click();
    ASSERT_EQ(driver.shown, 1);
    EXPECT_EQ(previewed, 25);
    EXPECT_EQ(marked, 5);
    EXPECT_EQ(start, 5);

    testsupport::TempDir dir;
    int run = 0;
    PdfFileAnswer answer([&] { return dir.file("run" + std::to_string(++run) + ".pdf"); });
    mainwindowtest::pressKey(focusAfterStart(), Qt::Key_F11);
    std::vector<std::string> first(4, "");
    first.insert(first.end(), 2, "TOLV-A");
    first.push_back("");
    first.insert(first.end(), 18, "TOLV-A");
    first.insert(first.end(), 5, "TOLV-B");
    EXPECT_EQ(decodeCells(dir.file("run1.pdf"), 1, SheetGeometry{}), first);
    std::vector<std::string> second(10, "TOLV-B");
    second.resize(30);
    EXPECT_EQ(decodeCells(dir.file("run1.pdf"), 2, SheetGeometry{}), second);

    // Used up by that run: the next one starts in the first cell.
    mainwindowtest::pressKey(focusAfterStart(), Qt::Key_F11);
    std::vector<std::string> full(20, "TOLV-A");
    full.insert(full.end(), 10, "TOLV-B");
    EXPECT_EQ(decodeCells(dir.file("run2.pdf"), 1, SheetGeometry{}), full);
    EXPECT_EQ(answer.asked, 2);
}

} // namespace
