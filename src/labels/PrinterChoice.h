#pragma once
// The label window's printer list and what goes with its choice: the system's printers in its
// own order, the ZPL printers on the network chosen so far (named zpl://HOST:PORT?dpi=N), then
// "PDF 檔案…", which prints into a PDF file asked for when printing, and last "ZPL 印表機…",
// which asks for another ZPL printer (last, so that arrowing through the printers does not
// open its question); and each
// printer's calibration as edited in the window, kept by the printer's name until the
// settings are written back. The window's three calibration fields show the chosen printer's.
#include <map>
#include <string>
#include <vector>

#include "labels/PrinterCalibration.h"
#include "platform/qt/PagePrinter.h"
#include "platform/qt/PrinterResolution.h"
#include "platform/qt/Printers.h"

class PrinterChoice {
public:
    // The list of the installed printers; the system's default chosen (else the first printer).
    explicit PrinterChoice(const PrinterList& installed);

    // The entries as the list shows them (active code page), "PDF 檔案…" last.
    const std::vector<std::string>& entries() const { return entries_; }
    // The system's default printer, else the first printer; -1 when none is installed.
    int defaultEntry() const { return default_; }
    int chosen() const { return chosen_; }
    bool pdfFileChosen() const;
    // The entry that asks for a ZPL printer is chosen (it names none itself).
    bool zplEntryChosen() const;
    // Lists a ZPL printer of that name before "PDF 檔案…" unless it is listed; its entry.
    int addZplPrinter(const std::string& name);
    // Whether the list holds a printer besides the PDF entry.
    bool printersListed() const;
    // The chosen printer's name; empty for the PDF file and for no entry, which means the
    // system's default printer.
    std::string printerName() const;
    // What the chosen printer's queue says of its dots; nothing for the PDF file.
    PrinterDots printerDots() const;

    // Chooses an entry (-1: none). `shown` are the calibration fields' texts, the edit of the
    // printer chosen until now.
    void choose(int entry, const CalibrationTexts& shown);
    // The entry a stored layout's printer chooses: the printer of that name, wherever the list
    // now has it; a named printer that is gone is the default printer, not whatever printer
    // now sits at its old place. With no printer listed at all the printer service cannot be
    // asked (CUPS is down), which does not mean the printer is gone: it stays, as the list's
    // first entry, so that the settings keep it and printing names it in its error.
    int storedEntry(int index, const std::string& name);

    // The installed printers read again: the chosen entry stays chosen by its name (as a
    // stored printer is found, storedEntry), the PDF file stays chosen, and the calibration
    // fields' texts `shown` are kept for the printer they belong to.
    void refresh(const PrinterList& installed, const CalibrationTexts& shown);

    // The stored calibrations, by printer name, in place of every edit so far.
    void setStored(const std::map<std::string, PageCalibration>& stored);
    // One printer's calibration in place of its edit so far.
    void setCalibration(const std::string& printer, const PageCalibration& calibration);
    // What the fields show for the chosen entry, and whether they can be edited: a printer
    // named in the list has a calibration, the PDF file and the default printer have none.
    CalibrationTexts shownCalibration() const;
    bool calibrationEditable() const { return !calibrated_.empty(); }
    // The chosen printer's calibration from the fields' texts; ECalibrationError names the
    // printer and the field.
    PageCalibration chosenCalibration(const CalibrationTexts& shown) const;
    // Every printer's calibration as edited, the chosen one's from the fields' texts.
    // ECalibrationError names the first printer whose calibration is none.
    std::map<std::string, PageCalibration> editedCalibrations(const CalibrationTexts& shown) const;

private:
    std::vector<std::string> entries_;
    int default_ = -1;
    int chosen_ = -1;
    std::map<std::string, CalibrationTexts> calibrations_; // by printer name
    std::string calibrated_;                               // whose calibration the fields show; empty: none
};
