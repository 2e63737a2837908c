// The real program's main window on a desktop with a window manager: it opens maximised, is
// restored, resized and maximised again by the user, and its item list takes every pixel the
// window gains. The list is measured on screenshots of the window.
#include "DesktopWindow.h"
#include "ProgramProcess.h"
#include "support/OutsideTools.h"
#include "support/PrivateDisplay.h"
#include "support/PrivateWindowManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

using namespace programtest;

namespace {

// The longest run of white pixels through (x, y) along one axis, in an image's line.
int longestWhiteRun(const QImage& image, bool down, int at)
{
    const int length = down ? image.height() : image.width();
    int longest = 0;
    int run = 0;
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = down ? image.pixel(at, i) : image.pixel(i, at);
        run = (pixel & 0xffffff) == 0xffffff ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The empty item list is the window's largest white area: measured down a line through the
// barcode column, then across the middle of what that found.
Size listArea(const QImage& shot)
{
    if (shot.width() < 60)
        return {};
    const int height = longestWhiteRun(shot, true, 40);
    int top = 0;
    for (int y = 0, run = 0; y < shot.height(); ++y) {
        run = (shot.pixel(40, y) & 0xffffff) == 0xffffff ? run + 1 : 0;
        if (run == height) {
            top = y - height + 1;
            break;
        }
    }
    return {longestWhiteRun(shot, false, top + height / 2), height};
}

// The list's size on a screenshot; nothing where no list shows.
std::optional<Size> listOf(const QImage& shot)
{
    const Size list = listArea(shot);
    return list.width > 0 ? std::optional<Size>(list) : std::nullopt;
}

TEST(MainWindowSize, OpensMaximisedAndItsListTakesWhatTheWindowGains)
{
    REQUIRE_TOOLS("Xvfb", "xdotool", "openbox", "import");
    testsupport::PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.whyNot();
    testsupport::PrivateWindowManager windowManager(display);
    ASSERT_TRUE(windowManager.ok()) << windowManager.whyNot();
    testsupport::TempDir dir;
    const RunningProgram program{startProgram(dir.path(), "yes", {}, display.name())};
    const std::string id = display.waitForWindow("條碼列印系統");
    ASSERT_FALSE(id.empty()) << testsupport::readFile(dir.file("program.err"));
    const DesktopWindow window(display, id, dir.file("shot.png"));
    constexpr int screenWidth = 1280; // PrivateDisplay's screen

    const auto maximised = window.settled([](const Size& s) { return s.width == screenWidth; }, listOf);
    ASSERT_TRUE(maximised) << "not maximised: " << window.size();
    const auto [maxWindow, maxList] = *maximised;

    // Restored by the window manager's key: smaller, and so is the list.
    ASSERT_TRUE(display.pressKeys(id, "super+Down"));
    const auto restored = window.settled([&](const Size& s) { return s.width < screenWidth; }, listOf);
    ASSERT_TRUE(restored) << "not restored: " << window.size();
    const auto [normalWindow, normalList] = *restored;
    EXPECT_LT(normalList.width, maxList.width);
    EXPECT_LT(normalList.height, maxList.height);
    EXPECT_EQ(maxList - normalList, maxWindow - normalWindow);

    // Resized as by dragging its corner: every pixel gained goes to the list.
    const Size dragged{normalWindow.width + 180, normalWindow.height + 150};
    ASSERT_EQ(testsupport::runCommand(display.env() + "xdotool windowsize --sync " + id + " " +
                                      std::to_string(dragged.width) + " " + std::to_string(dragged.height))
                  .exitCode,
              0);
    const auto resized = window.settled([&](const Size& s) { return s == dragged; }, listOf);
    ASSERT_TRUE(resized) << "not resized: " << window.size();
    EXPECT_EQ(resized->second - normalList, (Size{180, 150}));

    // Maximised again: the list is as large as at the start.
    ASSERT_TRUE(display.pressKeys(id, "super+Up"));
    const auto again = window.settled([](const Size& s) { return s.width == screenWidth; }, listOf);
    ASSERT_TRUE(again) << "not maximised again: " << window.size();
    EXPECT_EQ(again->second, maxList);
    EXPECT_GT(again->second.height, resized->second.height);
}

} // namespace
