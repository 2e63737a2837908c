#pragma once
// The stored layout between its table row and the label window (whose showSetup and
// readSetup move it into and out of the controls).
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

// The sheet a stored layout lays out.
SheetLayout sheetLayoutOf(const Barcode5Setup& row);

// The window's readSetup, then requireSheetLayout: what may be stored. Fails with the conversion error
// or ESheetLayoutError.
void formToStorableSetup(TBarcode5Form& window, Barcode5Setup& row);

// Loads the single stored row into the window, creating it from the window's initial
// values when the table has none, and the printers' calibrations, and commits.
void obtainSetup(TBarcode5Form& window);

// Writes the window's controls back into the stored row, and the printers' calibrations as
// edited into theirs, and commits. ECalibrationError for a calibration that is none; a conversion error
// or a layout that cannot lay out a sheet leaves the row as it was.
void writeSetupBack(TBarcode5Form& window);
