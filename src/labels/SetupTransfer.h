#pragma once
// Moving the stored layout between its table row and the label window's controls.
#include "labels/Barcode5Setup.h"
#include "labels/SheetRenderer.h"
#include "platform/Convert.h"

class QWidget;
class TBarcode5Form;

// A control whose text does not convert: the conversion message, and the control to correct.
class EControlConvertError : public EConvertError {
public:
    EControlConvertError(const EConvertError& error, QWidget* control) : EConvertError(error), control_(control) {}
    QWidget* control() const { return control_; }
private:
    QWidget* control_;
};

// Shows a stored row in the window's controls.
void setupToForm(TBarcode5Form& window, const Barcode5Setup& row);

// Reads the controls into a record; texts point into the window's buffer. Fails with the
// conversion error (EControlConvertError) of the first numeric field that is not a number
// (or does not fit its stored width), and with EBarWidthReductionError for a bar width
// reduction out of range; the record is then only partly filled, so callers fill a scratch
// record.
void formToSetup(TBarcode5Form& window, Barcode5Setup& row);

// The sheet a stored layout lays out.
SheetLayout sheetLayoutOf(const Barcode5Setup& row);

// formToSetup, then requireSheetLayout: what may be stored. Fails with the conversion error
// or ESheetLayoutError.
void formToStorableSetup(TBarcode5Form& window, Barcode5Setup& row);

// Loads the single stored row into the window, creating it from the window's initial
// values when the table has none, and the printers' calibrations, and commits.
void obtainSetup(TBarcode5Form& window);

// Writes the window's controls back into the stored row, and the printers' calibrations as
// edited into theirs, and commits. ECalibrationError for a calibration that is none; a conversion error
// or a layout that cannot lay out a sheet leaves the row as it was.
void writeSetupBack(TBarcode5Form& window);
