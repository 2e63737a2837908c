/*
 * Writes the edited layout into the single setup row, inserting the row when the table is empty,
 * then writes the calibrations, and leaves the commit to the caller. When the station keeps its
 * own printer, the printer and calibrations go to the station, and the shared row keeps its
 * printer fields.
 */
#include "labels/SetupStore.h"

#include "labels/Barcode5Setup.h"
#include "labels/LabelLayout.h"
#include "labels/PrinterCalibration.h"
#include "labels/StationPrinter.h"

void storeSetup(const LabelLayout& edited, const std::map<std::string, PageCalibration>& calibrations)
{
    const bool station = printerKeptByStation();
    if (station)
        keepStationPrinter(edited, calibrations);
    dbCursor<Barcode5Setup> cursor(dbCursorForUpdate);
    if (cursor.select() > 0) {
        Barcode5Setup row = rowOf(edited);
        // A station's printer is its own: the shared row keeps the one it holds.
        const std::string sharedPrinter = cursor->printerName;
        if (station) {
            row.printer = cursor->printer;
            row.printerName = sharedPrinter.c_str();
        }
        *cursor = row;
        cursor.update();
    } else {
        insert(rowOf(edited));
    }
    // Each calibration goes through storeCalibration, so a zero one removes that printer's row.
    if (!station)
        for (const auto& [printer, calibration] : calibrations)
            storeCalibration(printer, calibration);
}
