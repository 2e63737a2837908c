#pragma once
// Where printed sheets go: a printer of the system, with its calibration, or one PDF file
// that takes every sheet of a run at real size.
#include <memory>
#include <string>

#include "platform/qt/PagePrinter.h"

class TGmPageModel;

// The printer list's last entry, which prints into a PDF file (UTF-8).
inline const char* const kPdfFileEntry = "PDF 檔案…";
// The entry before it, which asks for a ZPL printer on the network (UTF-8).
inline const char* const kZplPrinterEntry = "ZPL 印表機…";

class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // One copy of the sheet's pages.
    virtual void printSheet(const TGmPageModel& sheet) = 0;
    // Completes the output once every sheet is in; a target dropped without it leaves no
    // half-written file behind.
    virtual void finish() {}
    // Whether nothing it was given reaches anyone before finish(): dropped unfinished, it
    // leaves no trace.
    virtual bool holdsOutputUntilFinished() const { return false; }
    // Whether the printer makes the copies of a sheet itself (printSheetCopies) rather than
    // being sent the sheet once a copy.
    virtual bool countsCopies() const { return false; }
    virtual void printSheetCopies(const TGmPageModel& sheet, int copies)
    {
        for (int copy = 0; copy < copies; ++copy)
            printSheet(sheet);
    }
};

// Every copy one job on the printer of that name (active code page; empty: the system's
// default printer), mended by the calibration. For a roll (`oneJob`) the whole run is one job
// instead, whose pages are every copy of every row, sent when finished.
class PrinterTarget : public PrintTarget {
public:
    PrinterTarget(std::string printerName, PageCalibration calibration, bool oneJob = false);
    ~PrinterTarget() override;
    void printSheet(const TGmPageModel& sheet) override;
    void finish() override;
    bool holdsOutputUntilFinished() const override { return job_ != nullptr; }
    const std::string& printerName() const { return name_; }

private:
    std::string name_;
    PageCalibration calibration_;
    std::unique_ptr<TGmPageModel> job_; // a roll's pages so far
};

// Every copy's pages appended to one PDF file (the file system's path), which replaces an
// earlier file of that name only when finished.
class PdfFileTarget : public PrintTarget {
public:
    explicit PdfFileTarget(const std::string& path) : file_(path) {}
    void printSheet(const TGmPageModel& sheet) override { file_.append(sheet); }
    void finish() override { file_.close(); }
    bool holdsOutputUntilFinished() const override { return true; }

private:
    PdfPageFile file_;
};

// Prints the sheet `copies` times; copies reads the count anew before each pass (0 or less
// prints nothing), or once for a printer that counts the copies itself.
template <class Copies> void printCopies(PrintTarget& target, const TGmPageModel& sheet, Copies copies)
{
    if (target.countsCopies()) {
        target.printSheetCopies(sheet, copies());
        return;
    }
    for (int copy = 0; copy < copies(); ++copy)
        target.printSheet(sheet);
}
