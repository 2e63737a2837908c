#pragma once
// Per printer, how far it misplaces what it prints: offsets in millimetres and a scale in
// per mille, kept in a table of their own by the printer's name and applied only when
// printing to that printer (never to a PDF file or the preview).
#include <map>
#include <stdexcept>
#include <string>

#include "db/dbEngine.h"
#include "platform/qt/PagePrinter.h"

// One row of the table PrinterCalibration.
struct PrinterCalibration {
    const char* printerName = ""; // active code page, as the printer list names it
    double horizontal = 0;        // mm, + moves the print to the right
    double vertical = 0;          // mm, + moves it down
    double scale = 0;             // per mille, + makes it larger
};

template <> dbTableDescriptor& dbDescriptorOf<PrinterCalibration>();

constexpr double kMaxCalibrationOffset = 50; // mm either way
constexpr double kMaxCalibrationScale = 100; // per mille either way

// A calibration text that is no number or out of range. The message is meant for the user
// (active code page); the field is 0 horizontal, 1 vertical, 2 scale.
class ECalibrationError : public std::runtime_error {
public:
    ECalibrationError(const std::string& message, int field, std::string printer = {})
        : std::runtime_error(message), field_(field), printer_(std::move(printer))
    {
    }
    int field() const { return field_; }
    const std::string& printer() const { return printer_; }

private:
    int field_;
    std::string printer_;
};

// The calibration as typed in its three fields; an empty field means 0.
PageCalibration calibrationOf(const std::string& horizontal, const std::string& vertical, const std::string& scale);
// The calibration when every value is in range, else ECalibrationError naming the field.
PageCalibration requireCalibration(const PageCalibration& calibration);

// The fields' texts for a calibration (a zero shows as "0").
struct CalibrationTexts {
    std::string horizontal, vertical, scale;
};
CalibrationTexts calibrationTexts(const PageCalibration& calibration);

// Every stored calibration by printer name, read in the open transaction.
std::map<std::string, PageCalibration> storedCalibrations();
// The stored calibration of one printer (none: zero), read in the open transaction.
PageCalibration storedCalibration(const std::string& printerName);
// Stores a printer's calibration in the open transaction (a zero one removes its row); the
// caller commits.
void storeCalibration(const std::string& printerName, const PageCalibration& calibration);
