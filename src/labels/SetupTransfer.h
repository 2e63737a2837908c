#pragma once
// The stored layout between its table row and the label window.
class TBarcode5Form;

// Loads the single stored row into the window, creating it from the window's initial
// values when the table has none, and the printers' calibrations (a server's station shows
// its own printer and calibrations, see StationPrinter.h), and commits.
void obtainSetup(TBarcode5Form& window);

// Writes the window's layout back into the stored row, and the printers' calibrations as
// edited into theirs (a server's station keeps its printer and calibrations), and commits. ECalibrationError for a calibration that is none; a
// conversion error or a layout that cannot lay out a sheet leaves the row as it was.
void writeSetupBack(TBarcode5Form& window);
