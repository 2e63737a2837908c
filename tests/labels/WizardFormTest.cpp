// The setting wizard window driven offscreen: its controls, paper picks, the miniature
// grid and the two steps.
#include "WizardTestSupport.h"

#include "platform/Convert.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/OutsideWorld.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "labels/WizardDrawings.h"
#include "support/Controls.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>
#include <optional>

using testsupport::control;

namespace {

using wizardtest::pickPaper;

// The hex name of the grey that the wizard's read-only page fields are expected to use as their
// Base colour. QColor::name() gives the "#rrggbb" form, so it compares as text with baseColour.
QString silver() { return QColor(0xC0, 0xC0, 0xC0).name(); }

// Reads the palette's Base role, the colour behind a line edit's text, as "#rrggbb". This lets a
// read-only or editable look be checked without painting anything.
QString baseColour(const QLineEdit* edit) { return edit->palette().color(QPalette::Base).name(); }

// Calls nextButtonClick directly rather than clicking, so a refusal reaches the test as a thrown
// exception and its what() text is returned. When nothing is thrown it returns "no error", so a
// missing refusal shows up as a readable mismatch against the expected message.
std::string errorOfNext(TSettingWizardForm& wizard)
{
    try {
        wizard.nextButtonClick();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// Checks each control that tells the first step apart from the second. isHidden is used because
// most tests never show the window, and isVisible would then be false for all children whatever
// step is active.
void expectPaperStep(TSettingWizardForm& wizard)
{
    EXPECT_FALSE(wizard.onCellStep());
    EXPECT_FALSE(control<QGroupBox>(wizard, "paperGroup")->isHidden());
    EXPECT_FALSE(control<WizardPaperDrawing>(wizard, "paperDraw")->isHidden());
    EXPECT_TRUE(control<QGroupBox>(wizard, "cellGroup")->isHidden());
    EXPECT_TRUE(control<QGroupBox>(wizard, "barcodeGroup")->isHidden());
    EXPECT_TRUE(control<WizardCellDrawing>(wizard, "cellDraw")->isHidden());
    EXPECT_TRUE(control<QPushButton>(wizard, "previousButton")->isHidden());
    EXPECT_EQ(control<QPushButton>(wizard, "nextButton")->text(), QStringLiteral("下一步"));
    EXPECT_TRUE(control<QPlainTextEdit>(wizard, "help")
                    ->toPlainText()
                    .startsWith(QStringLiteral("這個設定精靈可以快捷地為你設定紙張")));
}

} // namespace

TEST(WizardForm, OpensOnThePaperStepWithItsResourceDefaults)
{
    TSettingWizardForm wizard;
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("設定精靈"));
    EXPECT_EQ(wizard.size(), QSize(800, 600));
    // The paper list holds nine entries, and the custom entry is the last, index 8. The tests
    // below show it is the entry that leaves the page fields editable.
    EXPECT_EQ(control<QComboBox>(wizard, "pageSize")->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(control<QComboBox>(wizard, "pageSize")->count(), 9);
    EXPECT_EQ(control<QComboBox>(wizard, "pageSize")->itemText(8), QStringLiteral("自定"));

    const struct {
        const char* name;
        const char* text;
    } defaults[] = {{"pageHeight", "297"}, {"pageWidth", "210"}, {"top", "15.15"},    {"left", "10"},
                    {"right", "10"},       {"bottom", "15.15"},  {"col", "4"},        {"row", "18"},
                    {"cellHeight", "15"},  {"cellWidth", "50"},  {"horizontal", "0"}, {"vertical", "0"}};
    for (const auto& d : defaults) {
        // ASSERT comes before the text check so that a misspelt control name stops this test
        // instead of dereferencing null on the next line.
        ASSERT_NE(control<QLineEdit>(wizard, d.name), nullptr) << d.name;
        EXPECT_EQ(control<QLineEdit>(wizard, d.name)->text(), QString::fromUtf8(d.text)) << d.name;
    }
    // A4 is a listed paper, so the page height starts read-only and silver.
    EXPECT_TRUE(control<QLineEdit>(wizard, "pageHeight")->isReadOnly());
    EXPECT_EQ(baseColour(control<QLineEdit>(wizard, "pageHeight")), silver());
    // The miniature grid is 233 × 377 pixels. The column widths and row heights in the miniature
    // test are these sizes divided by the counts.
    EXPECT_EQ(control<QTableWidget>(wizard, "grid")->size(), QSize(233, 377));

    expectPaperStep(wizard);
    EXPECT_EQ(
        control<QPlainTextEdit>(wizard, "help")->toPlainText(),
        QStringLiteral(
            "這個設定精靈可以快捷地為你設定紙張和各個距離的數值. 在說明的下面是設定的值, 右面顯示一張紙和各設定的意思.\n\n"
            "現在你可以選擇紙張, 和輸入紙張的頁緣距離. 最後輸入單元的列數和行數, 然後按 [下一步] 鈕制."));
}

TEST(WizardForm, PaperPicksShowTheListedSizes)
{
    const struct {
        const char* entry;
        const char* height;
        const char* width;
    } picks[] = {
        {"A5", "210", "148.5"},
        {"Legal", "355.6", "215.9"},
        {"Letter", "279.4", "215.9"},
        {"A4", "297", "210"},
    };
    TSettingWizardForm wizard;
    for (const auto& p : picks) {
        // pickPaper emits activated itself, because setCurrentIndex alone would not run the
        // wizard's handler and the fields would keep the previous paper.
        pickPaper(wizard, QString::fromUtf8(p.entry));
        EXPECT_EQ(control<QLineEdit>(wizard, "pageHeight")->text(), QString::fromUtf8(p.height)) << p.entry;
        EXPECT_EQ(control<QLineEdit>(wizard, "pageWidth")->text(), QString::fromUtf8(p.width)) << p.entry;
        // Each listed paper in this table locks both page fields and greys them.
        EXPECT_TRUE(control<QLineEdit>(wizard, "pageHeight")->isReadOnly() &&
                    control<QLineEdit>(wizard, "pageWidth")->isReadOnly())
            << p.entry;
        EXPECT_EQ(baseColour(control<QLineEdit>(wizard, "pageWidth")), silver()) << p.entry;
    }
}

TEST(WizardForm, CustomPaperShowsTheRememberedSize)
{
    {
        TSettingWizardForm wizard;
        pickPaper(wizard, QStringLiteral("自定"));
        // A fresh wizard's custom entry shows 249.936 × 175.768, the same height and width the
        // page model gives gmB5 in CanvasTest.
        EXPECT_EQ(control<QLineEdit>(wizard, "pageHeight")->text(), QStringLiteral("249.936"));
        EXPECT_EQ(control<QLineEdit>(wizard, "pageWidth")->text(), QStringLiteral("175.768"));
        EXPECT_FALSE(control<QLineEdit>(wizard, "pageHeight")->isReadOnly());
        EXPECT_FALSE(control<QLineEdit>(wizard, "pageWidth")->isReadOnly());
        // Unlocked fields get a white Base instead of silver.
        EXPECT_EQ(baseColour(control<QLineEdit>(wizard, "pageHeight")), QColor(Qt::white).name());
    }
    {
        TSettingWizardForm wizard;
        pickPaper(wizard, QStringLiteral("A3"));
        // Custom takes over the last listed paper picked, so after A3 it shows A3's 420 × 297
        // instead of the starting size.
        pickPaper(wizard, QStringLiteral("自定"));
        EXPECT_EQ(control<QLineEdit>(wizard, "pageHeight")->text(), QStringLiteral("420"));
        EXPECT_EQ(control<QLineEdit>(wizard, "pageWidth")->text(), QStringLiteral("297"));
    }
}

TEST(WizardForm, MiniatureFollowsColAndRowAndIgnoresBadTexts)
{
    TSettingWizardForm wizard;
    // Setting the text is enough here: the grid follows the edits as they change, with no button
    // press.
    control<QLineEdit>(wizard, "col")->setText("3");
    control<QLineEdit>(wizard, "row")->setText("10");
    EXPECT_EQ(control<QTableWidget>(wizard, "grid")->columnCount(), 3);
    // Column width is the grid width divided by the count using integer division: 233 / 3 = 77
    // pixels. Row height works the same way: 377 / 10 = 37.
    EXPECT_EQ(control<QTableWidget>(wizard, "grid")->columnWidth(0), 233 / 3);
    EXPECT_EQ(control<QTableWidget>(wizard, "grid")->rowCount(), 10);
    EXPECT_EQ(control<QTableWidget>(wizard, "grid")->rowHeight(9), 377 / 10);

    // A non-integer, empty or non-numeric text leaves the grid at its last good counts of 3 × 10
    // rather than resetting it.
    for (const char* bad : {"4.5", "", "x"}) {
        control<QLineEdit>(wizard, "col")->setText(bad);
        control<QLineEdit>(wizard, "row")->setText(bad);
        EXPECT_EQ(control<QTableWidget>(wizard, "grid")->columnCount(), 3) << bad;
        EXPECT_EQ(control<QTableWidget>(wizard, "grid")->rowCount(), 10) << bad;
    }
    // A count below 1 is drawn as one column filling the whole 233-pixel width.
    control<QLineEdit>(wizard, "col")->setText("0");
    EXPECT_EQ(control<QTableWidget>(wizard, "grid")->columnCount(), 1);
    EXPECT_EQ(control<QTableWidget>(wizard, "grid")->columnWidth(0), 233);
    control<QLineEdit>(wizard, "row")->setText("99999999"); // no more rows than pixels
    EXPECT_EQ(control<QTableWidget>(wizard, "grid")->rowCount(), 377);
}

TEST(WizardForm, NextDerivesTheCellsAndShowsTheCellStep)
{
    TSettingWizardForm wizard;
    // The horizontal distance is changed to show that it plays no part in the cell size: the
    // derived width below is still (210 − 10 − 10) / 4 = 47.50.
    control<QLineEdit>(wizard, "horizontal")->setText("3");
    control<QPushButton>(wizard, "nextButton")->click();

    EXPECT_TRUE(wizard.onCellStep());
    // With the starting texts the height is (297 − 15.15 − 15.15) / 18 = 266.7 / 18 ≈ 14.817,
    // shown with two decimals as 14.82.
    EXPECT_EQ(control<QLineEdit>(wizard, "cellHeight")->text(), QStringLiteral("14.82"));
    EXPECT_EQ(control<QLineEdit>(wizard, "cellWidth")->text(), QStringLiteral("47.50"));
    EXPECT_EQ(control<QLineEdit>(wizard, "horizontal")->text(), QStringLiteral("3"));
    EXPECT_TRUE(control<QGroupBox>(wizard, "paperGroup")->isHidden());
    EXPECT_TRUE(control<WizardPaperDrawing>(wizard, "paperDraw")->isHidden());
    EXPECT_FALSE(control<QGroupBox>(wizard, "cellGroup")->isHidden());
    EXPECT_FALSE(control<QGroupBox>(wizard, "barcodeGroup")->isHidden());
    EXPECT_FALSE(control<WizardCellDrawing>(wizard, "cellDraw")->isHidden());
    EXPECT_FALSE(control<QPushButton>(wizard, "previousButton")->isHidden());
    // On the cell step the Next button carries the finish caption, and clicking it again accepts
    // the dialog.
    EXPECT_EQ(control<QPushButton>(wizard, "nextButton")->text(), QStringLiteral("完成"));
    EXPECT_EQ(
        control<QPlainTextEdit>(wizard, "help")->toPlainText(),
        QStringLiteral(
            "右圖顯示了一個單元, 單元的高度和寬度已由上一頁的設定自動計算出, 你可以更改這些值或按 [上一步]鈕制重新設定上一步的數值.\n\n"
            "現在你可以輸入條碼在單元的直距和橫距 (如圖), 然後按[完成]鈕制完成設定."));

    // Back and forth: typed cell sizes are kept on the way back, recomputed on the way on.
    control<QLineEdit>(wizard, "cellHeight")->setText("20");
    control<QLineEdit>(wizard, "cellWidth")->setText("60");
    // Going back leaves the cell fields as they are, so the typed 20 is still there on the paper
    // step.
    control<QPushButton>(wizard, "previousButton")->click();
    expectPaperStep(wizard);
    EXPECT_EQ(control<QLineEdit>(wizard, "cellHeight")->text(), QStringLiteral("20"));
    // Going forward again recomputes both cell sizes from the paper texts, overwriting the typed
    // 20 and 60.
    control<QPushButton>(wizard, "nextButton")->click();
    EXPECT_EQ(control<QLineEdit>(wizard, "cellHeight")->text(), QStringLiteral("14.82"));
    EXPECT_EQ(control<QLineEdit>(wizard, "cellWidth")->text(), QStringLiteral("47.50"));

    control<QPushButton>(wizard, "nextButton")->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST(WizardForm, NextRefusesTextsThatGiveNoCellSizeAndStaysOnThePaperStep)
{
    // Conversion errors come back in English, and layout errors in the form's language. For
    // example, 99999 rows × 4 columns = 399996 cells, which is over the 10000 limit, and 300 rows
    // give 266.7 / 300 ≈ 0.89 mm, which is under 1 mm.
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"col", "4.5", "'4.5' is not a valid integer value"},
        {"top", "abc", "'abc' is not a valid floating point value"},
        {"row", "0", "列數和行數必須是大於 0 的整數."},
        {"col", "-1", "列數和行數必須是大於 0 的整數."},
        {"row", "99999", "每頁最多只能有 10000 個單元, 現在是 399996 個 (行數 × 列數)."},
        {"row", "300", "單元的高度和寬度必須至少是 1 mm."},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh wizard, so each refusal is judged against the starting
        // texts with only one field changed.
        TSettingWizardForm wizard;
        const int columnsBefore = control<QTableWidget>(wizard, "grid")->columnCount();
        control<QLineEdit>(wizard, c.field)->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(errorOfNext(wizard), c.message) << c.field << "=" << c.text;
        expectPaperStep(wizard);
        // A refused Next writes nothing: the cell fields keep their starting 15 and 50.
        EXPECT_EQ(control<QLineEdit>(wizard, "cellHeight")->text(), QStringLiteral("15"));
        EXPECT_EQ(control<QLineEdit>(wizard, "cellWidth")->text(), QStringLiteral("50"));
        // Only the non-integer column text is compared here, since the miniature ignores it. A col
        // of -1 is a valid integer and would redraw the grid with one column.
        if (std::string(c.text) == "4.5") {
            EXPECT_EQ(control<QTableWidget>(wizard, "grid")->columnCount(), columnsBefore);
        }
    }
}

TEST(WizardForm, ARefusedNextIsReportedAndTheWizardGoesOn)
{
    // A click delivered the way the application object delivers it, with the error report
    // writing to stderr instead of waiting for a person.
    std::optional<InstalledWorld<ScriptedOutsideWorld>> scripted(std::in_place, true);
    TSettingWizardForm wizard;
    wizard.show();
    // Press and release are sent to the button's centre, each through deliverReported. The release
    // is what makes a QPushButton emit clicked, and so the wizard's handler runs inside that call.
    auto click = [&] {
        const QPointF at = QRectF(control<QPushButton>(wizard, "nextButton")->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, control<QPushButton>(wizard, "nextButton")->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            deliverReported(
                [&] { return QApplication::sendEvent(control<QPushButton>(wizard, "nextButton"), &event); });
        }
    };
    control<QLineEdit>(wizard, "row")->setText("0");
    // stderr is captured only around the click, so the report can be searched afterwards.
    testing::internal::CaptureStderr();
    click();
    const std::string report = testing::internal::GetCapturedStderr();
    scripted.reset();
    EXPECT_NE(report.find("error: 列數和行數必須是大於 0 的整數."), std::string::npos) << report;
    expectPaperStep(wizard);
    // The refused click neither closes nor hides the wizard.
    EXPECT_TRUE(wizard.isVisible());

    // The same wizard still works after a reported error. A valid row count lets the next click
    // reach the cell step with the usual 14.82.
    control<QLineEdit>(wizard, "row")->setText("18");
    click();
    EXPECT_TRUE(wizard.onCellStep());
    EXPECT_EQ(control<QLineEdit>(wizard, "cellHeight")->text(), QStringLiteral("14.82"));
}

TEST(WizardForm, CancelAndTheCloseBoxRejectWhileEscDoesNothing)
{
    TSettingWizardForm wizard;
    wizard.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // QDialog rejects on Escape by default, but this wizard must stay open.
    QApplication::sendEvent(&wizard, &esc);
    EXPECT_TRUE(wizard.isVisible());

    // Cancel is tried from the cell step, and it rejects there.
    control<QPushButton>(wizard, "nextButton")->click();
    control<QPushButton>(wizard, "cancelButton")->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);

    TSettingWizardForm closed;
    closed.show();
    // Closing the shown window also leaves the result as Rejected, like Cancel.
    closed.close();
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

TEST(WizardForm, DrawingsFrameTheGridAndTheSampleBarcode)
{
    TSettingWizardForm wizard;
    // The drawn sheet must hold the grid and lie within its own widget. In the cell drawing the
    // sample barcode nests in the cell, which nests in the widget.
    const QRect page = control<WizardPaperDrawing>(wizard, "paperDraw")->pageRect();
    EXPECT_TRUE(page.contains(control<QTableWidget>(wizard, "grid")->geometry()));
    EXPECT_TRUE(control<WizardPaperDrawing>(wizard, "paperDraw")->rect().contains(page));
    EXPECT_TRUE(control<WizardCellDrawing>(wizard, "cellDraw")
                    ->cellRect()
                    .contains(control<WizardCellDrawing>(wizard, "cellDraw")->barcodeRect()));
    EXPECT_TRUE(control<WizardCellDrawing>(wizard, "cellDraw")
                    ->rect()
                    .contains(control<WizardCellDrawing>(wizard, "cellDraw")->cellRect()));

    // White paper in the margins, dark bars in the sample symbol.
    const QImage paper = control<WizardPaperDrawing>(wizard, "paperDraw")->grab().toImage();
    // A point just inside the sheet's left edge, in the margin, must stay white.
    EXPECT_EQ(QColor(paper.pixel(page.left() + 3, page.center().y() + 40)), QColor(Qt::white));
    const QImage cell = control<WizardCellDrawing>(wizard, "cellDraw")->grab().toImage();
    const QRect code = control<WizardCellDrawing>(wizard, "cellDraw")->barcodeRect();
    // Counts dark pixels along one row across the sample symbol. Between a quarter and three
    // quarters of its width must be dark, so both bars and spaces are drawn; an all-black or empty
    // box fails.
    int dark = 0;
    for (int x = code.left(); x <= code.right(); ++x)
        dark += qGray(cell.pixel(x, code.top() + 5)) < 64;
    EXPECT_GT(dark, code.width() / 4);
    EXPECT_LT(dark, code.width() * 3 / 4);
}
