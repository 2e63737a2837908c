#pragma once
// "校正頁": a page of crosses and rulers at known places of the paper, printed on one printer
// (with its calibration) so that the user can measure how far the printer is off.
#include <string>
#include <vector>

#include "platform/qt/PagePrinter.h"

class TGmPageModel;

struct CalibrationCross {
    double x = 0, y = 0; // centre, mm from the paper's top-left corner
};

constexpr double kCrossArm = 8;           // mm from the centre to each end
constexpr double kCalibrationLine = 0.25; // mm, the lines' thickness

// Four crosses near the corners and one in the middle of a paper of that size.
std::vector<CalibrationCross> calibrationCrosses(double width, double height);

// Clears the model and draws the page for a paper of that size: the crosses with their
// positions, a ruler across and one down the paper in millimetres, and how to read them.
// The printer's name and calibration are written on the page.
void drawCalibrationPage(TGmPageModel& model, double width, double height, const std::string& printerName,
                         const PageCalibration& calibration);
