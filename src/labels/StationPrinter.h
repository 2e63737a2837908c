#pragma once
// Several stations that share one list on a database server share its items and its layout,
// but each counter has printers of its own: there the chosen printer and the printers'
// calibrations are the station's, kept in a file of the folder it works in (kStationFile),
// so that no station overwrites another's. A station that has kept none yet starts from the
// shared rows. The embedded file, one station's own, keeps them in its rows as ever.
#include <map>
#include <string>

#include "platform/qt/PagePrinter.h"

struct LabelLayout;

inline constexpr const char* kStationFile = "Tolvane.station";

// Whether the open database leaves the printer to each station (it is a server's).
bool printerKeptByStation();

// On a server, the printer and calibrations this station kept in place of the stored ones;
// elsewhere, or before the station kept any, they stay as given (false).
bool useStationPrinter(LabelLayout& layout, std::map<std::string, PageCalibration>& calibrations);

// Keeps the layout's printer and the calibrations as this station's, replacing what it kept.
// Raises std::runtime_error naming the file when it cannot be written (active code page).
void keepStationPrinter(const LabelLayout& layout, const std::map<std::string, PageCalibration>& calibrations);
