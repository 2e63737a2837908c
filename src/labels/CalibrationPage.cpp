/*
 * Draws a printer calibration page onto a page model, in millimetres. Crosses sit at the four
 * corners and the centre, each labelled with its position. A ruler runs across and another runs
 * down, and a block of text gives the current calibration and how to adjust it. Every line is
 * drawn as a single bar through line(). calibrationCrosses is public, so callers get the same
 * cross positions this page prints.
 */
#include "labels/CalibrationPage.h"

#include <algorithm>
#include <cmath>

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/PageModel.h"

namespace {

// Where the rulers run and how far the crosses sit from the edges.
struct Frame {
    double inset; // of the corner crosses
    double ruler; // the ruler across lies this far from the top, the one down this far from the left
};

// The inset is a quarter of the shorter side, floored and capped at 20, and the rulers lie 20 mm
// beyond it. For 100 x 60 mm the inset is min(20, 15) = 15 and the rulers are at 35; on any sheet
// at least 80 mm each way it is 20 and 40.
Frame frameOf(double width, double height)
{
    const double inset = std::min(20.0, std::floor(std::min(width, height) / 4));
    return {inset, inset + 20};
}

// A line drawn as one bar, so that a printer puts it on whole dots like a symbol's bars.
void line(TGmCanvas& canvas, double left, double top, double width, double height)
{
    TGmBars bars;
    bars.left = left;
    bars.top = top;
    bars.unit = width;
    bars.module = 1;
    bars.height = height;
    bars.shortHeight = height;
    bars.runs = {{0, 1, true, true}};
    canvas.Bars(bars, gmMillimeters);
}

void text(TGmCanvas& canvas, double x, double y, const std::string& utf8)
{
    // Texts are written in UTF-8 here and converted to the platform's code page only at output.
    canvas.TextOutLeft(x, y, codepage::fromUtf8(utf8), gmMillimeters);
}

TFont font(const char* utf8Face, int height)
{
    TFont f;
    f.Name = codepage::fromUtf8(utf8Face);
    f.Height = height;
    return f;
}

// Ticks every millimetre, longer every 5 and 10, numbered every 10 with the position on the paper.
void ruler(TGmCanvas& canvas, bool across, double at, int from, int to)
{
    // The main line is centred on at, t thick; each tick then starts at at and runs away from the
    // paper's edge.
    const double t = kCalibrationLine;
    if (across)
        line(canvas, from, at - t / 2, to - from, t);
    else
        line(canvas, at - t / 2, from, t, to - from);
    canvas.Font = font("Arial", -9);
    for (int mm = from; mm <= to; ++mm) {
        // For example mm 30 gets a 4 mm tick, 35 gets 2.5 and 33 gets 1.5.
        const double length = mm % 10 == 0 ? 4 : mm % 5 == 0 ? 2.5 : 1.5;
        if (across)
            line(canvas, mm - t / 2, at, t, length);
        else
            line(canvas, at, mm - t / 2, length, t);
        // The end marks carry no number, so a ruler from 10 to 190 is numbered 20 through 180.
        if (mm % 10 == 0 && mm != from && mm != to)
            across ? text(canvas, mm - 1.5, at + 4.5, std::to_string(mm))
                   : text(canvas, at + 4.5, mm - 1.2, std::to_string(mm));
    }
}

} // namespace

std::vector<CalibrationCross> calibrationCrosses(double width, double height)
{
    const double m = frameOf(width, height).inset;
    return {{m, m}, {width - m, m}, {m, height - m}, {width - m, height - m}, {width / 2, height / 2}};
}

void drawCalibrationPage(TGmPageModel& model, double width, double height, const std::string& printerName,
                         const PageCalibration& calibration)
{
    // The page size is set before Clear and drawing, so every position below is on the new size.
    model.SetCustomPageSize(width, height, gmMillimeters);
    model.Clear();
    TGmCanvas& canvas = model.Canvas();
    canvas.Brush.Style = bsClear;
    const double t = kCalibrationLine;

    for (const CalibrationCross& c : calibrationCrosses(width, height)) {
        line(canvas, c.x - kCrossArm, c.y - t / 2, 2 * kCrossArm, t);
        line(canvas, c.x - t / 2, c.y - kCrossArm, t, 2 * kCrossArm);
        canvas.Font = font("Arial", -9);
        text(canvas, c.x + 1.5, c.y + 1.5, FloatToStr(c.x) + ", " + FloatToStr(c.y));
    }

    const Frame f = frameOf(width, height);
    // The rulers start 10 mm in and stop 10 mm short of the floored size: a width of 210.5 gives
    // marks 10 to 200.
    ruler(canvas, true, f.ruler, 10, static_cast<int>(std::floor(width)) - 10);
    ruler(canvas, false, f.ruler, 10, static_cast<int>(std::floor(height)) - 10);

    // The text block starts 12 mm past both rulers, clear of their numbers, which sit 4.5 mm
    // beyond them.
    const double x = f.ruler + 12;
    double y = f.ruler + 12;
    // Each line written moves the next one 5 mm down.
    auto say = [&](const std::string& utf8) {
        text(canvas, x, y, utf8);
        y += 5;
    };
    canvas.Font = font("細明體", -13);
    canvas.Font.Weight = 700;
    // The printer name arrives in the code page and is turned into UTF-8 to join the text.
    say("校正頁: " + codepage::toUtf8(printerName));
    canvas.Font = font("細明體", -11);
    say("目前的校正: 橫 " + FloatToStr(calibration.horizontal) + " mm, 直 " + FloatToStr(calibration.vertical) +
        " mm, 比例 " + FloatToStr(calibration.scale) + " ‰");
    // A 2 mm gap separates the heading lines from the instructions.
    y += 2;
    say("十字中心的位置 (mm) 從紙張的左緣和上緣量起.");
    say("量得的比標示的小, 把差值加到校正上; 大, 就減去:");
    say("例如標示 20, 量得 18.5, 橫距或直距加 1.5.");
    say("尺上的刻度是紙上的位置. 量得的長度和標示的不同時,");
    say("調整比例: 例如 180 mm 量得 179.1 mm, 比例加 5 (‰).");
    say("校正只用於這台印表機, 不用於 PDF 檔案和預覽.");
}
