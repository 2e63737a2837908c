// The label window's "設定精靈" button: what goes into the wizard and what comes back.
#include "WizardTestSupport.h"

#include "labels/TBarcode5Form.h"

#include <QImage>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/qt/PreviewWidget.h"
#include "support/Controls.h"
#include "support/StagedWorld.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <map>

using testsupport::control;

namespace {

using wizardtest::pickPaper;
using wizardtest::whenWizardOpens;

// The twelve text boxes that, with the page-size list, describe a sheet; the window and the wizard
// name them alike, so the tests copy and compare them by name.
const char* const kSheetFields[] = {"pageHeight", "pageWidth", "top",        "left",      "right",      "bottom",
                                    "col",        "row",       "cellHeight", "cellWidth", "horizontal", "vertical"};

// findChild returns null when no line edit carries the name, and the callers use the result
// directly, so every name passed must exist in the window.
QLineEdit* windowField(TBarcode5Form& window, const char* name)
{
    return window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Takes a snapshot of the sheet as the texts it shows, plus the page-size caption, so that one map
// comparison proves that nothing in the window changed.
std::map<std::string, QString> sheetTexts(TBarcode5Form& window)
{
    std::map<std::string, QString> texts;
    for (const char* name : kSheetFields)
        texts[name] = windowField(window, name)->text();
    texts["pageSize"] = control<QComboBox>(window, "pageSize")->currentText();
    return texts;
}

// Compares the preview's pixels rather than any stored state; the tests that compare two grabs
// show the window and process events first, so that both grabs have the same laid-out size.
QImage previewImage(TBarcode5Form& window) { return control<TGmPreview>(window, "GmPreview1")->grab().toImage(); }

// A label window on a small sheet of two by three cells.
void smallSheet(TBarcode5Form& window)
{
    control<QComboBox>(window, "pageSize")->setCurrentIndex(2); // A5
    // Applies the picked size to the page fields before the cell counts and sizes are typed over
    // them.
    window.pageSizeChange();
    control<QLineEdit>(window, "col")->setText("2");
    control<QLineEdit>(window, "row")->setText("3");
    control<QLineEdit>(window, "cellHeight")->setText("60");
    control<QLineEdit>(window, "cellWidth")->setText("64");
}

} // namespace

TEST(WizardCommand, CopiesTheSheetInAndOpensOnThePaperStep)
{
    TBarcode5Form window;
    control<QComboBox>(window, "pageSize")->setCurrentIndex(8); // "自定"
    window.pageSizeChange();
    // The texts "abc" and "x" are not numbers: they show that the wizard receives the boxes' texts
    // unchanged, not values parsed from them.
    const std::map<std::string, const char*> typed = {{"pageHeight", "300"}, {"pageWidth", "abc"}, {"top", "1"},
                                                      {"left", "2"},         {"right", "3"},       {"bottom", "4"},
                                                      {"col", "5"},          {"row", "6"},         {"cellHeight", "7"},
                                                      {"cellWidth", "8"},    {"horizontal", "9"},  {"vertical", "x"}};
    for (const auto& [name, text] : typed)
        windowField(window, name.c_str())->setText(QString::fromUtf8(text));
    const auto before = sheetTexts(window);

    bool opened = false;
    whenWizardOpens([&](TSettingWizardForm& wizard) {
        opened = true;
        EXPECT_EQ(control<QComboBox>(wizard, "pageSize")->currentText(), QStringLiteral("自定"));
        for (const auto& [name, text] : typed)
            EXPECT_EQ(control<QLineEdit>(wizard, name.c_str())->text(), QString::fromUtf8(text)) << name;
        EXPECT_FALSE(control<QLineEdit>(wizard, "pageHeight")->isReadOnly());
        EXPECT_FALSE(control<QLineEdit>(wizard, "pageWidth")->isReadOnly());
        // The wizard opens on the paper step, not the cell step.
        EXPECT_FALSE(wizard.onCellStep());
        // The grid takes its 5 columns and 6 rows from the "col" and "row" texts typed above.
        EXPECT_EQ(control<QTableWidget>(wizard, "grid")->columnCount(), 5);
        EXPECT_EQ(control<QTableWidget>(wizard, "grid")->rowCount(), 6);
        // The wizard's own page size is still B5: picking "自定" again shows it.
        pickPaper(wizard, QStringLiteral("自定"));
        // Picking "自定" fills the height from the wizard's own stored size, not from the 300 typed
        // in the window.
        EXPECT_EQ(control<QLineEdit>(wizard, "pageHeight")->text(), QStringLiteral("249.936"));
        control<QPushButton>(wizard, "cancelButton")->click();
    });
    control<QPushButton>(window, "settingButton")->click();
    EXPECT_TRUE(opened);
    // Cancelling on the paper step hands nothing back, so every text matches the snapshot taken
    // before the button was pressed.
    EXPECT_EQ(sheetTexts(window), before);
}

TEST(WizardCommand, FinishCopiesBackAndRedrawsThePreview)
{
    labeltest::StagedWorld world;
    std::vector<std::string> messages;
    world.messageShown = [&](const std::string& text) { messages.push_back(codepage::toUtf8(text)); };
    // Shown and laid out, so that both previews centre the page in their real size.
    TBarcode5Form window;
    window.show();
    QApplication::processEvents();
    smallSheet(window);
    window.refreshClick();
    const QImage before = previewImage(window);

    whenWizardOpens([](TSettingWizardForm& wizard) {
        pickPaper(wizard, QStringLiteral("A4"));
        control<QLineEdit>(wizard, "col")->setText("3");
        control<QLineEdit>(wizard, "row")->setText("5");
        // The first "next" leaves the paper step; the second, on the cell step, finishes the
        // wizard, which copies the sheet back.
        control<QPushButton>(wizard, "nextButton")->click();
        control<QLineEdit>(wizard, "vertical")->setText("2");
        control<QPushButton>(wizard, "nextButton")->click();
    });
    control<QPushButton>(window, "settingButton")->click();

    EXPECT_EQ(control<QComboBox>(window, "pageSize")->currentText(), QStringLiteral("A4"));
    // Picking A4 in the wizard makes the page size fixed again, so the height box becomes
    // read-only as it would for a preset page.
    EXPECT_TRUE(control<QLineEdit>(window, "pageHeight")->isReadOnly());
    EXPECT_EQ(control<QLineEdit>(window, "pageHeight")->text(), QStringLiteral("297"));
    EXPECT_EQ(control<QLineEdit>(window, "pageWidth")->text(), QStringLiteral("210"));
    EXPECT_EQ(control<QLineEdit>(window, "cellHeight")->text(), QStringLiteral("53.34")); // (297 - 2 x 15.15) / 5
    EXPECT_EQ(control<QLineEdit>(window, "cellWidth")->text(), QStringLiteral("63.33"));  // (210 - 2 x 10) / 3
    EXPECT_EQ(control<QLineEdit>(window, "col")->text(), QStringLiteral("3"));
    EXPECT_EQ(control<QLineEdit>(window, "vertical")->text(), QStringLiteral("2"));

    // The preview shows the new sheet: the same as typing those texts and pressing "預覽".
    const QImage after = previewImage(window);
    EXPECT_NE(after, before);
    // A second window with the same texts typed in and "預覽" pressed gives the reference image; its
    // preview must match the wizard's result pixel for pixel.
    TBarcode5Form typed;
    typed.show();
    QApplication::processEvents();
    for (const char* name : kSheetFields)
        windowField(typed, name)->setText(windowField(window, name)->text());
    typed.refreshClick();
    EXPECT_EQ(previewImage(typed), after);
    // Strings 4 to 6 keep their 50 mm and reach past the new cells: named, not moved.
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with this text, whatever distances follow "右邊".
    EXPECT_EQ(messages[0].rfind("設定精靈沒有移動字串. 在 63.33 × 53.34 mm 的標籤格中, 這些字串超出標籤, 請調整它們的"
                                "橫距或直距:\n字串「DESCRIPTION FOUR」超出標籤: 右邊 ",
                                0),
              0u)
        << messages[0];
    EXPECT_NE(messages[0].find("\n字串「DESCRIPTION SIX」超出標籤: 右邊 "), std::string::npos) << messages[0];
}

TEST(WizardCommand, CancelOrCloseOnTheCellStepLeavesTheWindowUntouched)
{
    // Runs once leaving by the cancel button and once by closing the wizard's window; both must
    // discard the changes.
    for (bool closeBox : {false, true}) {
        TBarcode5Form window;
        window.show(); // the preview laid out in its real size before and after
        QApplication::processEvents();
        smallSheet(window);
        window.refreshClick();
        const auto texts = sheetTexts(window);
        const QImage preview = previewImage(window);

        whenWizardOpens([closeBox](TSettingWizardForm& wizard) {
            // Edits are made on both steps (paper and rows, then horizontal spacing) before
            // leaving, so that neither step's changes can reach the window.
            pickPaper(wizard, QStringLiteral("A3"));
            control<QLineEdit>(wizard, "row")->setText("9");
            control<QPushButton>(wizard, "nextButton")->click();
            control<QLineEdit>(wizard, "horizontal")->setText("12");
            if (closeBox)
                wizard.close();
            else
                control<QPushButton>(wizard, "cancelButton")->click();
        });
        control<QPushButton>(window, "settingButton")->click();

        EXPECT_EQ(sheetTexts(window), texts) << closeBox;
        // The A5 chosen by smallSheet keeps the height box read-only; A3 picked in the abandoned
        // wizard leaves that unchanged.
        EXPECT_TRUE(control<QLineEdit>(window, "pageHeight")->isReadOnly());
        EXPECT_EQ(previewImage(window), preview) << closeBox;
    }
}
