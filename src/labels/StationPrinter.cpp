/*
 * Reads and writes this station's printer choice and its per-printer calibrations in an INI file;
 * this applies only when the open database is a server's. useStationPrinter replaces the layout's
 * printer and the whole calibration map with the file's contents, but only once the file names a
 * printer. keepStationPrinter rewrites the whole file. Numbers are written as 17-digit text and
 * read back through numberOf.
 */
#include "labels/StationPrinter.h"

#include <QSettings>
#include <cmath>
#include <stdexcept>

#include "labels/Barcode5Setup.h"
#include "labels/LabelLayout.h"
#include "labels/PrinterCalibration.h"
#include "platform/CodePage.h"
#include "platform/qt/QtText.h"

namespace {

// The station's file holds UTF-8, whatever the desktop's code page; numbers are written and
// read in the C locale's form.
QSettings stationFile() { return QSettings(QString::fromLatin1(kStationFile), QSettings::IniFormat); }

QString numberText(double value) { return QString::number(value, 'g', 17); }

// A number that does not read, or lies outside what the window accepts, is 0: a hand-edited
// file costs that calibration, never the window.
double numberOf(const QVariant& text, double limit)
{
    bool ok = false;
    const double value = text.toString().toDouble(&ok);
    // With a limit of 5, the texts 7.5 and abc both give 0, while -4 stays -4.
    return ok && std::fabs(value) <= limit ? value : 0;
}

} // namespace

bool printerKeptByStation()
{
    const dbDatabase* db = dbDescriptorOf<Barcode5Setup>().database();
    // A null database counts as not a server's.
    return db && db->isServer();
}

bool useStationPrinter(LabelLayout& layout, std::map<std::string, PageCalibration>& calibrations)
{
    if (!printerKeptByStation())
        return false;
    QSettings file = stationFile();
    // The printer name is the sign that this station has kept a printer; without it, the layout
    // and the map stay untouched.
    if (!file.contains("printer/name"))
        return false;
    layout.printer = file.value("printer/index").toInt();
    layout.printerName = fromQString(file.value("printer/name").toString());
    // The stored calibrations are replaced, not merged: printers the file lacks end up with no
    // entry.
    calibrations.clear();
    const int count = file.beginReadArray("calibrations");
    for (int i = 0; i < count; ++i) {
        file.setArrayIndex(i);
        // A later entry for the same printer replaces an earlier one.
        calibrations[fromQString(file.value("printer").toString())] = {
            numberOf(file.value("horizontal"), kMaxCalibrationOffset),
            numberOf(file.value("vertical"), kMaxCalibrationOffset),
            numberOf(file.value("scale"), kMaxCalibrationScale)};
    }
    file.endArray();
    return true;
}

void keepStationPrinter(const LabelLayout& layout, const std::map<std::string, PageCalibration>& calibrations)
{
    QSettings file = stationFile();
    // The file is cleared first, so entries no longer kept disappear from it.
    file.clear();
    file.setValue("printer/index", layout.printer);
    file.setValue("printer/name", toQString(layout.printerName));
    file.beginWriteArray("calibrations");
    int i = 0;
    for (const auto& [printer, calibration] : calibrations) {
        // An all-default calibration is not written, so reading the file back gives that printer
        // no entry.
        if (calibration == PageCalibration{})
            continue;
        // i counts only the entries written, so the array indexes run from 0 with no gaps.
        file.setArrayIndex(i++);
        file.setValue("printer", toQString(printer));
        file.setValue("horizontal", numberText(calibration.horizontal));
        file.setValue("vertical", numberText(calibration.vertical));
        file.setValue("scale", numberText(calibration.scale));
    }
    file.endArray();
    // sync writes the file now, so that status reports a write failure here.
    file.sync();
    if (file.status() != QSettings::NoError)
        throw std::runtime_error(codepage::msg("無法記住這台電腦的印表機設定: ") + fromQString(file.fileName()));
}
