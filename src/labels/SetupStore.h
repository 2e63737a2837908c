#pragma once
// The stored layout and calibrations written from values at hand, with no window: what the
// label window stores when it closes, and what a layout file's import stores.
#include <map>
#include <string>

#include "platform/qt/PagePrinter.h"

struct LabelLayout;

// Writes the layout into the stored row (creating it) and the calibrations into theirs, without
// committing. On a server the printer and calibrations are kept as this station's instead (see
// StationPrinter.h) and the shared row keeps its printer.
void storeSetup(const LabelLayout& layout, const std::map<std::string, PageCalibration>& calibrations);
