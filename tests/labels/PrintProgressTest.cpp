// A long run from the main window: the progress dialog shows each sheet going out, and its
// 停止 ends the run after the sheet being printed. Through a real CUPS scheduler started
// privately, exactly the sheets printed reach the queue.
//
// The printing side runs in a child copy of this test program (the DISABLED_ test below),
// with a database of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <thread>

#include "LabelWindowDriving.h"
#include "MainWindowSheet.h"
#include "platform/qt/TYesNoForm.h"
#include "support/Controls.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"

using namespace printtest;

namespace {

TEST(PrintProgressCups, SixtyLabelsOnAOneLabelSheetStoppedAfterTheThirdSendThreeJobs)
{
    REQUIRE_TOOLS("zbarimg", "pdftoppm", "lpadmin", "lpstat");
    testsupport::PrivateCups cups;
    if (!cups.ok())
        MISSING_TOOL("a private CUPS scheduler: " + cups.whyNot());

    const auto child =
        runChildTest(cups, "PrintProgressChild.DISABLED_StopAfterTheThirdSheet", "TOLVANE_CUPS_QUEUE=" + cups.queue());
    ASSERT_EQ(child.exitCode, 0) << child.output;
    ASSERT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;

    cups.waitForJobs(3, 90000);
    // Time for a fourth job to land, were there one.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    const std::vector<std::string> files = cups.jobFiles();
    ASSERT_EQ(files.size(), 3u) << cups.errorLog();
    for (const std::string& file : files)
        EXPECT_EQ(decodeCells(file, 1, SheetGeometry{10, 15.15, 63.33, 26.7, 1, 1}),
                  std::vector<std::string>{"TOLV-STOP"})
            << file;
}

// --- the printing side, run by the test above in a child process ---

class PrintProgressChild : public MainWindowSheetTest {};

TEST_F(PrintProgressChild, DISABLED_StopAfterTheThirdSheet)
{
    editStoredSetup([](Barcode5Setup& row) {
        row.row = 1;
        row.col = 1;
    });
    mainwindowtest::storeItem({"TOLV-STOP", "", "", "", "", "", "", "", 60});
    form->refreshList();
    QWidget* focus = mainwindowtest::focusAfterStart();
    ASSERT_NE(focus, nullptr);
    mainwindowtest::pressKey(focus, Qt::Key_A, Qt::ControlModifier, "\x01");
    ASSERT_EQ(panel(1), "已選擇: 1");

    // Reads the dialog as it goes and presses 停止 once the third sheet is out.
    std::vector<std::string> lines;
    bool pressed = false;
    QTimer watcher;
    watcher.setInterval(0);
    std::vector<std::string> messages;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* message = qobject_cast<TYesNoForm*>(QApplication::activeModalWidget())) {
            messages.push_back(testsupport::control<QLabel>(*message, "msg")->text().toStdString());
            mainwindowtest::pressKey(message->focusWidget(), Qt::Key_Return, Qt::NoModifier, "\r");
            return;
        }
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!progress || pressed)
            return;
        const std::string line = progress->labelText().toStdString();
        if (lines.empty() || lines.back() != line)
            lines.push_back(line);
        if (progress->value() == 3) {
            pressed = true;
            for (QPushButton* button : progress->findChildren<QPushButton*>())
                if (button->text() == QString::fromUtf8("停止"))
                    labelwindowtest::click(button);
        }
    });
    watcher.start();
    ModalWatcher labelWindows;
    mainwindowtest::pressKey(focus, Qt::Key_F11);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(labelWindows.shown, 0);
    EXPECT_EQ(lines.back(), "正在列印第 3 頁 (共 60 頁), 已列印 2 張標籤");
    EXPECT_EQ(messages, std::vector<std::string>{"列印已停止: 已列印 3 頁 (共 60 頁), 3 張標籤."});
    EXPECT_EQ(panel(2), "已列印 3 張標籤");
}

} // namespace
