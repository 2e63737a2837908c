#include "labels/SetupTransfer.h"

#include "labels/Barcode5Setup.h"
#include "labels/LabelLayout.h"
#include "labels/PrinterCalibration.h"
#include "labels/TBarcode5Form.h"

namespace {

// The database the table was attached to by the last open: the program's `database`.
void commitSetup()
{
    dbDatabase* db = dbDescriptorOf<Barcode5Setup>().database();
    if (!db)
        throw dbException();
    db->commit();
}

} // namespace

void obtainSetup(TBarcode5Form& w)
{
    dbCursor<Barcode5Setup> cursor(dbCursorForUpdate);
    if (cursor.select() > 0) {
        w.showLayout(layoutOf(*cursor));
    } else {
        const LabelLayout fresh = w.readLayout();
        insert(rowOf(fresh));
    }
    w.setStoredCalibrations(storedCalibrations());
    commitSetup();
}

void writeSetupBack(TBarcode5Form& w)
{
    // The whole layout is read and checked before the stored row is touched, so a field
    // that does not convert, or a layout that could not be printed, leaves the row exactly
    // as it was.
    const LabelLayout edited = w.readLayout();
    const std::map<std::string, PageCalibration> calibrations = w.editedCalibrations();
    dbCursor<Barcode5Setup> cursor(dbCursorForUpdate);
    if (cursor.select() > 0) {
        *cursor = rowOf(edited);
        cursor.update();
    } else {
        insert(rowOf(edited));
    }
    for (const auto& [printer, calibration] : calibrations)
        storeCalibration(printer, calibration);
    commitSetup();
}
