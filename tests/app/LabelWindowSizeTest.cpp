// The real program's label window on a desktop with a window manager: opened by F11 on one
// item (a one-sheet run shows its preview), then maximised by the user. Measured on
// screenshots: the preview takes every pixel the window gains and shows the whole sheet,
// larger, at either size.
#include "DesktopWindow.h"
#include "ProgramProcess.h"
#include "db/Record.h"
#include "db/quarnDatabase.h"
#include "support/DatabaseInFolder.h"
#include "support/OutsideTools.h"
#include "support/PrivateDisplay.h"
#include "support/PrivateWindowManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <thread>

using namespace programtest;

namespace {

// The run of pixels of `colour` from (x, y) along one axis.
int runFrom(const QImage& image, int x, int y, bool down, QRgb colour)
{
    int n = 0;
    while (x < image.width() && y < image.height() && (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
        ++n;
        (down ? y : x) += 1;
    }
    return n;
}

// The preview as a screenshot of the window shows it: its grey area, measured from a point
// inside its top-left corner (the margin around the page), and the white page in it,
// measured along its blank top and left margins.
struct PreviewShot {
    Size area;
    Size page;
    bool operator==(const PreviewShot&) const = default;
};

std::optional<PreviewShot> measurePreview(const QImage& shot, int x, int y)
{
    if (shot.isNull() || x >= shot.width() || y >= shot.height())
        return std::nullopt;
    const QRgb grey = shot.pixel(x, y);
    if ((grey & 0xffffff) == 0xffffff)
        return std::nullopt;
    PreviewShot p;
    p.area = {runFrom(shot, x, y, false, grey), runFrom(shot, x, y, true, grey)};
    // Down the grey margin to the page's top edge, then across and down its blank margins.
    const int pageLeft = x + p.area.width / 2;
    int top = y;
    while (top < shot.height() && (shot.pixel(pageLeft, top) & 0xffffff) != 0xffffff)
        ++top;
    int left = pageLeft;
    while (left > 0 && (shot.pixel(left - 1, top + 3) & 0xffffff) == 0xffffff)
        --left;
    p.page = {runFrom(shot, left, top + 3, false, 0xffffff), runFrom(shot, left + 3, top, true, 0xffffff)};
    return p;
}

// The preview on a screenshot of the label window, measured a few pixels inside its designed
// top-left corner (482, 10).
std::optional<PreviewShot> previewOf(const QImage& shot) { return measurePreview(shot, 487, 15); }

// The page fills the grey area down or across but for its margin (12 pixels on each side and
// the page's shadow).
void expectWholePage(const PreviewShot& p, const char* when)
{
    EXPECT_LE(p.page.width, p.area.width) << when;
    EXPECT_LE(p.page.height, p.area.height) << when;
    const int spareAcross = p.area.width - p.page.width;
    const int spareDown = p.area.height - p.page.height;
    EXPECT_TRUE(spareAcross <= 40 || spareDown <= 40) << when << ": page " << p.page << " in " << p.area;
}

TEST(LabelWindowSize, MaximisedTheLabelWindowsPreviewGrowsAndShowsTheWholeSheet)
{
    REQUIRE_TOOLS("Xvfb", "xdotool", "openbox", "import");
    testsupport::PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.whyNot();
    testsupport::PrivateWindowManager windowManager(display);
    ASSERT_TRUE(windowManager.ok()) << windowManager.whyNot();
    testsupport::TempDir dir;
    {
        quarnDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
        ASSERT_TRUE(testsupport::openDatabaseIn(db, dir.path()));
        Record r;
        r.barcode = "TOLV-SIZE";
        r.count = 1;
        insert(r);
        db.commit();
    }
    for (dbTableDescriptor* table : dbTableDescriptor::registry())
        table->attach(database.isOpen() ? &database : nullptr);

    const RunningProgram program{startProgram(dir.path(), "yes", {}, display.name())};
    const std::string main = display.waitForWindow("條碼列印系統");
    ASSERT_FALSE(main.empty()) << testsupport::readFile(dir.file("program.err"));
    // Every item selected, then F11: one label is a one-sheet run, shown in the label window.
    ASSERT_TRUE(display.pressKeys(main, "ctrl+a F11"));
    const std::string id = display.waitForWindow("條碼列印");
    ASSERT_FALSE(id.empty()) << testsupport::readFile(dir.file("program.err"));
    const DesktopWindow window(display, id, dir.file("shot.png"));
    constexpr int screenWidth = 1280; // PrivateDisplay's screen

    const auto opened = window.settled([](const Size& s) { return s.width < screenWidth; }, previewOf);
    ASSERT_TRUE(opened) << "the label window does not show its preview: " << window.size();
    const auto [normalWindow, normal] = *opened;
    expectWholePage(normal, "opened");

    ASSERT_TRUE(display.pressKeys(id, "super+Up"));
    const auto maximised = window.settled([](const Size& s) { return s.width == screenWidth; }, previewOf);
    ASSERT_TRUE(maximised) << "not maximised: " << window.size();
    const auto [maxWindow, large] = *maximised;
    EXPECT_EQ(large.area.width - normal.area.width, maxWindow.width - normalWindow.width);
    EXPECT_EQ(large.area.height - normal.area.height, maxWindow.height - normalWindow.height);
    expectWholePage(large, "maximised");
    EXPECT_GT(large.page.height, normal.page.height);
    EXPECT_GT(large.page.width, normal.page.width);

    // Ctrl+0 after a zoom brings the whole sheet back at the maximised size.
    ASSERT_TRUE(display.pressKeys(id, "ctrl+minus ctrl+0"));
    const auto back = window.settled([](const Size& s) { return s.width == screenWidth; }, previewOf);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->second.page, large.page);
}

} // namespace
