// "ZPL 印表機…" in the label window's printer list: the user types the printer's address into
// the dialog it opens, the printer becomes an entry of its own, prints over its raw port (a
// listener of this test) and is stored by its name zpl://HOST:PORT?dpi=N.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "labels/PrintTarget.h"
#include "platform/CodePage.h"
#include "platform/qt/QtText.h"
#include "support/Controls.h"
#include "support/PrintTestSupport.h"

using testsupport::control;

using namespace printtest;

namespace {

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(PrintZplWindow, AZplPrinterTypedIntoTheListPrintsOverItsPortAndIsStoredByName)
{
    storeInitialSheet();
    testsupport::SocketPrinter printer;
    ASSERT_TRUE(printer.ok());
    const std::string name = "zpl://127.0.0.1:" + std::to_string(printer.port()) + "?dpi=300";
    {
        TBarcode5Form window;
        obtainSetup(window);
        auto* list = control<QComboBox>(window, "printer");
        // The dialog the entry opens, answered as a user would.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->findChild<QLineEdit*>("zplHost"))
                return;
            dialog->findChild<QLineEdit*>("zplHost")->setText("127.0.0.1");
            dialog->findChild<QSpinBox*>("zplPort")->setValue(printer.port());
            dialog->findChild<QComboBox*>("zplDpi")->setCurrentText("300");
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        answer.start();
        list->setCurrentIndex(list->findText(QString::fromUtf8(kZplPrinterEntry)));
        answer.stop();
        EXPECT_EQ(fromQString(list->currentText()), name);
        control<QComboBox>(window, "code")->setCurrentIndex(5);
        control<QLineEdit>(window, "moduleWidth")->setText("0.33");
        EXPECT_EQ(codepage::toUtf8(fromQString(control<QLabel>(window, "moduleInfo")->text())),
                  "模組 0.339 mm = 4 點 (300 dpi)");
        control<QLineEdit>(window, "pageNo")->setText("3");
        window.setSheetLabels({{"400638133393", {}}, {"590123412345", {}}});
        window.refreshClick();
        ModalWatcher watcher;
        control<QAction>(window, "printAction")->trigger();
        EXPECT_EQ(watcher.preflight, std::vector<std::string>{});
        writeSetupBack(window);
    }
    const std::vector<std::string> jobs = printer.waitForJobs(1, 30000);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(count(jobs[0], "^XA"), 1); // one page, its copies counted by the printer
    EXPECT_EQ(count(jobs[0], "^PQ3^XZ"), 1);
    EXPECT_EQ(std::string(storedSetup().printerName), name);

    // Opened again, the stored name is the printer chosen.
    TBarcode5Form again;
    obtainSetup(again);
    EXPECT_EQ(fromQString(control<QComboBox>(again, "printer")->currentText()), name);
}

} // namespace
