#include "labels/SetupTransfer.h"

#include "labels/Barcode5Setup.h"
#include "labels/LabelLayout.h"
#include "labels/PrinterCalibration.h"
#include "labels/SetupStore.h"
#include "labels/StationPrinter.h"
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
    std::map<std::string, PageCalibration> calibrations = storedCalibrations();
    if (cursor.select() > 0) {
        LabelLayout layout = layoutOf(*cursor);
        useStationPrinter(layout, calibrations);
        w.showLayout(layout);
    } else {
        // A new window's texts stay as it shows them, unless the station has a printer of its own.
        LabelLayout fresh = w.readLayout();
        insert(rowOf(fresh));
        if (useStationPrinter(fresh, calibrations))
            w.showLayout(fresh);
    }
    w.setStoredCalibrations(calibrations);
    commitSetup();
}

void writeSetupBack(TBarcode5Form& w)
{
    // The whole layout is read and checked before the stored row is touched, so a field
    // that does not convert, or a layout that could not be printed, leaves the row exactly
    // as it was.
    storeSetup(w.readLayout(), w.editedCalibrations());
    commitSetup();
}
