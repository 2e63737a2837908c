/*
 * Turns the three calibration texts into a PageCalibration, checks values already held against the
 * same limits, and reads and writes the calibration table through database cursors. calibrationOf
 * and requireCalibration share inRange, so a typed value and a held one fail the same way, with
 * field 0, 1 or 2. storeCalibration leaves at most one row per printer name, and none for a zero
 * calibration. Reads and writes run in the caller's open transaction, which the caller commits.
 */
#include "labels/PrinterCalibration.h"

#include <cmath>
#include <vector>

#include "db/dbEngine.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"

DB_TABLE(PrinterCalibration, dbFieldDescriptor("printerName", &PrinterCalibration::printerName),
         dbFieldDescriptor("horizontal", &PrinterCalibration::horizontal),
         dbFieldDescriptor("vertical", &PrinterCalibration::vertical),
         dbFieldDescriptor("scale", &PrinterCalibration::scale));

namespace {

const char* const kOffsetRange = "印表機校正的橫距和直距必須在 -50 到 50 mm 之間.";
const char* const kScaleRange = "印表機校正的比例必須在 -100 到 100 ‰ 之間.";

// Returns the value unchanged when its magnitude is within the limit: for offsets, 50 and -50
// pass, while 50.1 throws with the given field index.
double inRange(double value, int field, double limit, const char* rangeMessage)
{
    // The negated comparison refuses NaN too.
    if (!(std::fabs(value) <= limit))
        throw ECalibrationError(codepage::msg(rangeMessage), field);
    return value;
}

double fieldValue(const std::string& text, int field, double limit, const char* rangeMessage)
{
    // A blank or all-space field means 0, so clearing a field resets that value instead of
    // failing.
    if (text.find_first_not_of(' ') == std::string::npos)
        return 0;
    try {
        // A conversion failure is thrown again as ECalibrationError with the converter's message
        // and the field index, so callers catch only one type.
        return inRange(StrToFloat(text), field, limit, rangeMessage);
    } catch (const EConvertError& e) {
        throw ECalibrationError(e.what(), field);
    }
}

} // namespace

PageCalibration calibrationOf(const std::string& horizontal, const std::string& vertical, const std::string& scale)
{
    PageCalibration c;
    c.horizontal = fieldValue(horizontal, 0, kMaxCalibrationOffset, kOffsetRange);
    c.vertical = fieldValue(vertical, 1, kMaxCalibrationOffset, kOffsetRange);
    c.scale = fieldValue(scale, 2, kMaxCalibrationScale, kScaleRange);
    return c;
}

PageCalibration requireCalibration(const PageCalibration& c)
{
    // The results are discarded; the calls are made only so that an out-of-range value throws.
    inRange(c.horizontal, 0, kMaxCalibrationOffset, kOffsetRange);
    inRange(c.vertical, 1, kMaxCalibrationOffset, kOffsetRange);
    inRange(c.scale, 2, kMaxCalibrationScale, kScaleRange);
    return c;
}

CalibrationTexts calibrationTexts(const PageCalibration& c)
{
    return {FloatToStr(c.horizontal), FloatToStr(c.vertical), FloatToStr(c.scale)};
}

std::map<std::string, PageCalibration> storedCalibrations()
{
    std::map<std::string, PageCalibration> all;
    dbCursor<PrinterCalibration> cursor;
    // The do-while reads the current row before next(), so it must not run on an empty selection.
    // If a name is stored twice, the row read last wins.
    if (cursor.select() > 0) {
        do
            all[cursor->printerName] = {cursor->horizontal, cursor->vertical, cursor->scale};
        while (cursor.next());
    }
    return all;
}

PageCalibration storedCalibration(const std::string& printerName)
{
    const auto all = storedCalibrations();
    const auto found = all.find(printerName);
    // A printer with no row gets the default calibration.
    return found == all.end() ? PageCalibration{} : found->second;
}

void storeCalibration(const std::string& printerName, const PageCalibration& calibration)
{
    dbCursor<PrinterCalibration> cursor(dbCursorForUpdate);
    // Every row id for the name is gathered in one pass before any row is changed or removed.
    std::vector<oid_t> rows;
    if (cursor.select() > 0) {
        do
            if (cursor->printerName == printerName)
                rows.push_back(cursor.currentId());
        while (cursor.next());
    }
    const bool none = calibration == PageCalibration{};
    // The first row of the name keeps it; a zero calibration, or a name stored twice (by
    // two windows at once), leaves no other.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        cursor.at(rows[i]);
        if (i > 0 || none) {
            cursor.remove();
            continue;
        }
        cursor->horizontal = calibration.horizontal;
        cursor->vertical = calibration.vertical;
        cursor->scale = calibration.scale;
        cursor.update();
    }
    // Example: two rows and a non-zero calibration update the first row and remove the second,
    // with no insert. A zero calibration with no rows writes nothing.
    if (!rows.empty() || none)
        return;
    PrinterCalibration row;
    row.printerName = printerName.c_str();
    row.horizontal = calibration.horizontal;
    row.vertical = calibration.vertical;
    row.scale = calibration.scale;
    insert(row);
}
