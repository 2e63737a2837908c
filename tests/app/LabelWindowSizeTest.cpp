// The real program's label window on a desktop with a window manager: opened by F11 on one
// item (a one-sheet run shows its preview), then maximised by the user. Measured on
// screenshots: the preview takes every pixel the window gains and shows the whole sheet,
// larger, at either size.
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

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.width << "x" << s.height; }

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

class DesktopWindow {
public:
    DesktopWindow(const testsupport::PrivateDisplay& display, std::string id, std::string shotFile)
        : display_(display), id_(std::move(id)), shotFile_(std::move(shotFile))
    {
    }

    Size size() const
    {
        std::istringstream shell(
            testsupport::runCommand(display_.env() + "xdotool getwindowgeometry --shell " + id_).output);
        Size s;
        for (std::string line; std::getline(shell, line);) {
            if (line.rfind("WIDTH=", 0) == 0)
                s.width = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0)
                s.height = std::stoi(line.substr(7));
        }
        return s;
    }

    // The window's size and its preview once the window is as `wanted` says and the preview
    // has been painted at that size (the measure stops changing).
    std::optional<std::pair<Size, PreviewShot>> settled(const std::function<bool(const Size&)>& wanted) const
    {
        std::optional<PreviewShot> last;
        for (int i = 0; i < 100; ++i) {
            const Size window = size();
            std::optional<PreviewShot> now;
            if (display_.grabWindow(id_, shotFile_))
                // A few pixels inside the preview's designed top-left corner (482, 10).
                now = measurePreview(QImage(QString::fromStdString(shotFile_)), 487, 15);
            if (wanted(window) && now && last && now->area == last->area && now->page == last->page)
                return std::pair{window, *now};
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }

private:
    const testsupport::PrivateDisplay& display_;
    std::string id_;
    std::string shotFile_;
};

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

    const auto opened = window.settled([](const Size& s) { return s.width < screenWidth; });
    ASSERT_TRUE(opened) << "the label window does not show its preview: " << window.size();
    const auto [normalWindow, normal] = *opened;
    expectWholePage(normal, "opened");

    ASSERT_TRUE(display.pressKeys(id, "super+Up"));
    const auto maximised = window.settled([](const Size& s) { return s.width == screenWidth; });
    ASSERT_TRUE(maximised) << "not maximised: " << window.size();
    const auto [maxWindow, large] = *maximised;
    EXPECT_EQ(large.area.width - normal.area.width, maxWindow.width - normalWindow.width);
    EXPECT_EQ(large.area.height - normal.area.height, maxWindow.height - normalWindow.height);
    expectWholePage(large, "maximised");
    EXPECT_GT(large.page.height, normal.page.height);
    EXPECT_GT(large.page.width, normal.page.width);

    // Ctrl+0 after a zoom brings the whole sheet back at the maximised size.
    ASSERT_TRUE(display.pressKeys(id, "ctrl+minus ctrl+0"));
    const auto back = window.settled([](const Size& s) { return s.width == screenWidth; });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->second.page, large.page);
}

} // namespace
