// The wizard's small label as a shop meets it: a new database's layout made into 50 × 30 mm
// labels, the strings that now reach past the label named by the wizard and listed by the check
// before printing, and what prints into the PDF file read back by zbarimg.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <regex>
#include <string>
#include <vector>

#include "WizardTestSupport.h"
#include "labels/LabelWindowDriving.h"
#include "labels/LabelWindowFixture.h"
#include "labels/PreflightDialog.h"
#include "labels/PrintJob.h"
#include "labels/PrintTarget.h"
#include "platform/CodePage.h"
#include "support/Controls.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"

using namespace labelwindowtest;
using testsupport::control;

namespace {

class WizardPreflightTest : public LabelWindowTest {};

// Answers the check's list with 仍要列印 and keeps each row as 類別 | 問題.
class PrintAnyway {
public:
    PrintAnyway()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<PreflightDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const QTableWidget& list = dialog->list();
            for (int row = 0; row < list.rowCount(); ++row)
                rows.push_back(list.item(row, 0)->text().toStdString() + " | " +
                               list.item(row, list.columnCount() - 1)->text().toStdString());
            for (auto* button : dialog->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("仍要列印"))
                    button->click();
        });
        timer_.start();
    }
    std::vector<std::string> rows;

private:
    QTimer timer_;
};

TEST_F(WizardPreflightTest, FiftyByThirtyLabelsListTheStringsOffTheLabelAndStillScan)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg");
    std::vector<std::string> messages;
    world->messageShown = [&](const std::string& text) { messages.push_back(codepage::toUtf8(text)); };
    const std::string pdf = dir.file("labels.pdf");
    world->saveFileChoice = [&](const SaveFileQuestion&) { return QString::fromStdString(pdf); };

    PrintAnyway check;
    LabelWindowDriver driver([&](TBarcode5Form& window) {
        // One 50 × 30 mm label on a custom page, the rest of its width the backing paper.
        wizardtest::whenWizardOpens([](TSettingWizardForm& wizard) {
            wizardtest::pickPaper(wizard, QStringLiteral("自定"));
            const std::pair<const char*, const char*> typed[] = {
                {"pageWidth", "120"}, {"pageHeight", "30"}, {"top", "0"}, {"bottom", "0"},
                {"left", "0"},        {"right", "70"},      {"col", "1"}, {"row", "1"}};
            for (const auto& [name, text] : typed)
                control<QLineEdit>(wizard, name)->setText(QString::fromUtf8(text));
            control<QPushButton>(wizard, "nextButton")->click();
            EXPECT_EQ(control<QLineEdit>(wizard, "cellWidth")->text(), QStringLiteral("50.00"));
            EXPECT_EQ(control<QLineEdit>(wizard, "cellHeight")->text(), QStringLiteral("30.00"));
            control<QPushButton>(wizard, "nextButton")->click();
        });
        click(control<QPushButton>(window, "settingButton"));
        QComboBox* printer = control<QComboBox>(window, "printer");
        printer->setCurrentIndex(printer->count() - 2);
        ASSERT_EQ(printer->currentText().toStdString(), kPdfFileEntry);
        click(control<QPushButton>(window, "refresh")); // 預覽: F11 prints what the preview holds
        QApplication::setActiveWindow(&window);         // back from the wizard
        QWidget* start = QApplication::focusWidget();
        pressKey(start ? start : &window, Qt::Key_F11);
        QWidget* focus = focusAfterMessage(window);
        pressKey(focus ? focus : &window, Qt::Key_Escape);
    });
    runSettingsCommand(std::nullopt, nullptr);
    ASSERT_EQ(driver.shown, 1);

    // Strings 4 to 6 keep their 50 mm: the check lists exactly those, with the side and the
    // distance the wizard named, as warnings; nothing else leaves the label.
    ASSERT_EQ(check.rows.size(), 3u);
    ASSERT_EQ(messages.size(), 1u);
    std::string named =
        "設定精靈沒有移動字串. 在 50.00 × 30.00 mm 的標籤格中, 這些字串超出標籤, 請調整它們的橫距或直距:";
    const char* const strings[] = {"FOUR", "FIVE", "SIX"};
    for (int i = 0; i < 3; ++i) {
        const std::regex row("警告 \\| 字串「DESCRIPTION " + std::string(strings[i]) +
                             "」超出標籤: 右邊 \\d+\\.\\d\\d mm\\.");
        EXPECT_TRUE(std::regex_match(check.rows[i], row)) << check.rows[i];
        named += "\n" + check.rows[i].substr(std::string("警告 | ").size());
    }
    EXPECT_EQ(messages[0], named);
    // 仍要列印 prints the label as it stands, and its symbol still reads.
    ASSERT_EQ(printtest::pdfPageCount(pdf), 1);
    EXPECT_EQ(printtest::decodeCells(pdf, 1, printtest::SheetGeometry{0, 0, 50, 30, 1, 1}),
              std::vector<std::string>{"QUARN-"});
}

} // namespace
