// F1 in the main window: the help pages in the program's own help window, links followed by
// keys from page to page, the user's own page beside the database first.
#include "ProgramProcess.h"
#include "support/HelpWindowDriving.h"
#include "support/MainWindowFixture.h"
#include "support/OutsideTools.h"
#include "support/PrivateDisplay.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

#include <filesystem>

using namespace mainwindowtest;
using testsupport::helpBrowser;
using testsupport::helpWindowOf;
using testsupport::shownPage;
namespace fs = std::filesystem;

namespace {

// The build puts the shipped pages beside every program that opens help.
std::string shipped(const char* page)
{
    return fs::canonical(QCoreApplication::applicationDirPath().toStdString() + "/" + page).string();
}

std::string besideDatabase(const char* page) { return fs::canonical(databaseFolder()).string() + "/" + page; }

// A key as the keyboard gives it to the widget that holds the focus now.
void pressAtFocus(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing holds the keyboard focus";
    pressKey(focus, key, mods, text);
}

class HelpWindowTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        if (HelpWindow* help = helpWindowOf(*form))
            help->close();
        for (const char* page : {"TolvaneStd.htm", "Tolvane.htm"})
            std::filesystem::remove(databaseFolder() + "/" + page);
        MainWindowTest::TearDown();
    }

    // F1 where the main window leaves the focus; the help window it opened.
    HelpWindow* pressF1()
    {
        pressKey(form->focusWidget() ? form->focusWidget() : form, Qt::Key_F1);
        return helpWindowOf(*form);
    }

    // Tab through the page's links to the one whose address is `href`, then Enter, as a user
    // follows a link without the mouse. False when Tab never reaches it.
    static bool followLink(const HelpWindow& help, const std::string& href)
    {
        for (int i = 0; i < 100; ++i) {
            pressAtFocus(Qt::Key_Tab);
            if (helpBrowser(help)->textCursor().charFormat().anchorHref().toStdString() == href) {
                pressAtFocus(Qt::Key_Return, Qt::NoModifier, "\r");
                return true;
            }
        }
        return false;
    }
};

TEST_F(HelpWindowTest, F1ShowsTheShippedPageWhoseLinksLeadToTheOtherPageAndBack)
{
    HelpWindow* help = pressF1();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle().toStdString(), "說明: 主視窗");
    EXPECT_EQ(shownPage(*help), shipped("TolvaneStd.htm"));
    EXPECT_EQ(QApplication::focusWidget(), helpBrowser(*help)) << "the keys go to the page";

    ASSERT_TRUE(followLink(*help, "Tolvane.htm"));
    EXPECT_EQ(shownPage(*help), shipped("Tolvane.htm"));
    EXPECT_EQ(help->windowTitle().toStdString(), "說明: 條碼列印視窗");
    pressAtFocus(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(shownPage(*help), shipped("TolvaneStd.htm"));
    EXPECT_TRUE(testsupport::control<QPushButton>(*help, "forwardButton")->isEnabled());

    // A link within the page scrolls to its place.
    ASSERT_TRUE(followLink(*help, "#print"));
    EXPECT_EQ(shownPage(*help), shipped("TolvaneStd.htm") + "#print");
    EXPECT_GT(helpBrowser(*help)->verticalScrollBar()->value(), 0);

    // Esc closes it; the next F1 shows the same window again, at the page F1 asks for.
    pressAtFocus(Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(pressF1(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(shownPage(*help), shipped("TolvaneStd.htm"));
}

TEST_F(HelpWindowTest, TheUsersOwnPageWinsAlsoWhereALinkLeadsAndABadLinkIsRefused)
{
    testsupport::writeFile(databaseFolder() + "/TolvaneStd.htm",
                           "<html><head><title>本店的說明</title></head><body>"
                           "<p><a href=\"nowhere.htm\">不見了</a> <a href=\"https://example.org/\">網站</a> "
                           "<a href=\"Tolvane.htm\">條碼列印</a></p></body></html>");
    scriptDialogs("yes");
    HelpWindow* help = pressF1();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(shownPage(*help), besideDatabase("TolvaneStd.htm"));
    EXPECT_EQ(help->windowTitle().toStdString(), "本店的說明");

    const struct {
        const char* href;
        std::string message;
    } refused[] = {
        {"nowhere.htm", "找不到說明頁: nowhere.htm"},
        {"https://example.org/", "說明視窗只開啟說明頁, 請在瀏覽器中開啟: https://example.org/"},
    };
    for (const auto& r : refused) {
        testing::internal::CaptureStderr();
        const bool followed = followLink(*help, r.href);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "message: " + r.message + "\n");
        EXPECT_TRUE(followed) << r.href;
        EXPECT_EQ(shownPage(*help), besideDatabase("TolvaneStd.htm")) << r.href;
    }

    // No label page of the user's own: the shipped one; its way back leads to the user's.
    ASSERT_TRUE(followLink(*help, "Tolvane.htm"));
    EXPECT_EQ(shownPage(*help), shipped("Tolvane.htm"));
    ASSERT_TRUE(followLink(*help, "TolvaneStd.htm"));
    EXPECT_EQ(shownPage(*help), besideDatabase("TolvaneStd.htm"));
}

TEST_F(HelpWindowTest, APageFoundNowhereIsSaidSo)
{
    scriptDialogs("yes");
    testing::internal::CaptureStderr();
    showHelpPage(database.rootPath, "Missing.htm", *form);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "message: 找不到說明頁: Missing.htm\n");
    const HelpWindow* help = helpWindowOf(*form);
    EXPECT_TRUE(!help || !help->isVisible());
}

// The label window is modal while it shows a print run's preview; its help window must still
// take keys. The real program on an X display, driven by keys only.
TEST(HelpWindowOnADisplay, TheLabelWindowsHelpTakesKeysBesideTheModalWindow)
{
    REQUIRE_TOOLS("Xvfb", "xdotool");
    testsupport::PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.whyNot();
    testsupport::TempDir dir;
    const programtest::RunningProgram program{programtest::startProgram(dir.path(), "yes", {}, display.name())};
    const auto errors = [&] { return testsupport::readFile(dir.file("program.err")); };
    const std::string main = display.waitForWindow("條碼列印系統");
    ASSERT_FALSE(main.empty()) << errors();

    // One item, selected and printed: a run of one sheet opens the label window on it.
    ASSERT_TRUE(display.pressKeys(main, "F2"));
    const std::string item = display.waitForWindow("列印資料");
    ASSERT_FALSE(item.empty()) << errors();
    ASSERT_TRUE(display.pressKeys(item, "a 1 F4"));
    ASSERT_TRUE(display.pressKeys(main, "ctrl+a F11"));
    const std::string labels = display.waitForWindow("條碼列印");
    ASSERT_FALSE(labels.empty()) << errors();

    ASSERT_TRUE(display.pressKeys(labels, "F1"));
    const std::string help = display.waitForWindow("說明: 條碼列印視窗");
    ASSERT_FALSE(help.empty()) << errors();
    ASSERT_TRUE(display.pressKeys(help, "Tab Return"));
    EXPECT_FALSE(display.waitForWindow("說明: 主視窗", 10).empty()) << display.windowTitle(help);
}

} // namespace
