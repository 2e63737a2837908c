/*
 * Keeps the printer list as the installed names followed by the PDF entry and then the ZPL entry,
 * so the last two indexes always belong to those two. chosen_ indexes entries_ or is -1.
 * calibrated_ names the printer whose texts the calibration fields show, and choose and refresh
 * save the shown texts under that name before moving on. Names added later go before the last two
 * entries, or first, and chosen_ is shifted so it stays on the same entry. editedCalibrations
 * converts every kept set of texts and reports a bad one with its printer's name.
 */
#include "labels/PrinterChoice.h"

#include <algorithm>

#include "labels/PrintTarget.h"
#include "labels/ZplAddress.h"
#include "platform/CodePage.h"

PrinterChoice::PrinterChoice(const PrinterList& installed) : entries_(installed.names)
{
    // If no default is known but printers are installed, the first printer becomes the default.
    // With none installed, default_ stays -1.
    default_ = installed.defaultIndex;
    if (default_ < 0 && !entries_.empty())
        default_ = 0;
    entries_.push_back(codepage::msg(kPdfFileEntry));
    entries_.push_back(codepage::msg(kZplPrinterEntry));
    // With no printers installed, chosen_ is -1, printerName() is empty and calibrated_ is empty,
    // so the fields cannot be edited.
    chosen_ = default_;
    calibrated_ = printerName();
}

// With n installed names, the PDF entry is at n and the ZPL entry at n+1. For example, three
// printers put PDF at 3 and ZPL at 4, in a list of size 5.
bool PrinterChoice::pdfFileChosen() const { return chosen_ == static_cast<int>(entries_.size()) - 2; }

bool PrinterChoice::zplEntryChosen() const { return chosen_ == static_cast<int>(entries_.size()) - 1; }

bool PrinterChoice::printersListed() const { return entries_.size() > 2; }

std::string PrinterChoice::printerName() const
{
    return chosen_ >= 0 && !pdfFileChosen() && !zplEntryChosen() ? entries_[static_cast<std::size_t>(chosen_)]
                                                                 : std::string();
}

PrinterDots PrinterChoice::printerDots() const
{
    if (pdfFileChosen() || zplEntryChosen())
        return {};
    // A name that zplAddressOf rejects gives no dots. A name it does not treat as ZPL falls
    // through to the system queue.
    try {
        // A ZPL printer is a thermal label printer of the resolution it was given.
        if (const auto zpl = zplAddressOf(printerName()))
            return {zpl->dpi, true};
    } catch (const EZplAddressError&) {
        return {};
    }
    return ::printerDots(printerName());
}

int PrinterChoice::addZplPrinter(const std::string& name)
{
    const auto found = std::find(entries_.begin(), entries_.end(), name);
    if (found != entries_.end())
        return static_cast<int>(found - entries_.begin());
    // Example: entries [A, B, PDF, ZPL] with chosen_ 2 (PDF). The new name goes in at 2 and
    // chosen_ becomes 3, still PDF. A name already listed just returns its index.
    const int at = static_cast<int>(entries_.size()) - 2;
    entries_.insert(entries_.begin() + at, name);
    if (chosen_ >= at)
        ++chosen_;
    return at;
}

void PrinterChoice::choose(int entry, const CalibrationTexts& shown)
{
    if (!calibrated_.empty())
        calibrations_[calibrated_] = shown;
    // An index outside the list means no entry.
    chosen_ = entry >= 0 && entry < static_cast<int>(entries_.size()) ? entry : -1;
    calibrated_ = printerName();
}

int PrinterChoice::storedEntry(int index, const std::string& name)
{
    const int count = static_cast<int>(entries_.size());
    // With no name, the stored index is kept if it is still in range.
    if (name.empty())
        return index >= 0 && index < count ? index : -1;
    bool zpl = false;
    // A name that fails to parse as a ZPL address is treated as a system printer's name.
    try {
        zpl = zplAddressOf(name).has_value();
    } catch (const EZplAddressError&) {
    }
    if (zpl)
        return addZplPrinter(name);
    // When only the PDF and ZPL entries are listed, a stored name goes first and chosen_ shifts
    // past it.
    if (!printersListed() && name != entries_.back() && name != entries_[entries_.size() - 2]) {
        entries_.insert(entries_.begin(), name);
        if (chosen_ >= 0)
            ++chosen_;
    }
    const auto found = std::find(entries_.begin(), entries_.end(), name);
    // A name not found picks the default entry, which is -1 when no printer is installed.
    return found != entries_.end() ? static_cast<int>(found - entries_.begin()) : default_;
}

void PrinterChoice::refresh(const PrinterList& installed, const CalibrationTexts& shown)
{
    if (!calibrated_.empty())
        calibrations_[calibrated_] = shown;
    const bool pdf = pdfFileChosen();
    const std::string name = printerName();
    const bool none = chosen_ < 0;
    // The edits are moved out because assigning a fresh PrinterChoice to *this replaces
    // calibrations_ with an empty map.
    auto calibrations = std::move(calibrations_);
    *this = PrinterChoice(installed);
    calibrations_ = std::move(calibrations);
    if (pdf)
        chosen_ = static_cast<int>(entries_.size()) - 1;
    else if (none)
        chosen_ = -1;
    else
        chosen_ = storedEntry(-1, name);
    calibrated_ = printerName();
}

void PrinterChoice::setStored(const std::map<std::string, PageCalibration>& stored)
{
    calibrations_.clear();
    for (const auto& [printer, calibration] : stored)
        calibrations_[printer] = calibrationTexts(calibration);
}

void PrinterChoice::setCalibration(const std::string& printer, const PageCalibration& calibration)
{
    calibrations_[printer] = calibrationTexts(calibration);
}

CalibrationTexts PrinterChoice::shownCalibration() const
{
    const auto found = calibrations_.find(calibrated_);
    // A printer with no kept texts, or no printer at all, shows the texts of the default
    // calibration.
    return found != calibrations_.end() ? found->second : calibrationTexts({});
}

PageCalibration PrinterChoice::chosenCalibration(const CalibrationTexts& shown) const
{
    // With no named printer, the fields' texts are ignored.
    if (calibrated_.empty())
        return {};
    try {
        return calibrationOf(shown.horizontal, shown.vertical, shown.scale);
    } catch (const ECalibrationError& e) {
        throw ECalibrationError(e.what(), e.field(), calibrated_);
    }
}

std::map<std::string, PageCalibration> PrinterChoice::editedCalibrations(const CalibrationTexts& shown) const
{
    std::map<std::string, PageCalibration> edited;
    // The chosen printer's values come from the fields, and its older kept texts are skipped
    // below. The other printers follow in name order, so the first failure reported is the
    // alphabetically first bad one.
    if (!calibrated_.empty())
        edited[calibrated_] = chosenCalibration(shown);
    for (const auto& [printer, texts] : calibrations_) {
        if (printer == calibrated_)
            continue;
        try {
            edited[printer] = calibrationOf(texts.horizontal, texts.vertical, texts.scale);
        } catch (const ECalibrationError& e) {
            throw ECalibrationError(e.what(), e.field(), printer);
        }
    }
    return edited;
}
