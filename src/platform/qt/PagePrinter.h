#pragma once
// Sends the pages of the preview's page model to a printer of the system's printer service
// (CUPS) or to a PDF file: every page at the paper size it was rendered with, portrait,
// millimetre exact, at the device's own resolution. A job is a PDF document at the queue's
// resolution, handed to CUPS as lp hands one; no widget is involved, so the windowless
// command line prints the same way.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/PageModel.h"
#include "platform/qt/Printers.h"

class QPainter;
class QPdfWriter;
class QSaveFile;

// How one printer misplaces what it prints, mended when printing to it: every page moves by
// the offsets and grows by the scale, about the paper's top-left corner.
struct PageCalibration {
    double horizontal = 0.0; // mm, to the right
    double vertical = 0.0;   // mm, down
    double scale = 0.0;      // per mille, larger
    bool operator==(const PageCalibration&) const = default;
};

// A printer that cannot be opened or a job the printer service refused. The message is
// meant for the user (active code page).
class EPrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One job holding every page of the model, on the printer of that name (active code page;
// "queue/instance" for an instance), or on the system's default printer when the name is
// empty, mended by the printer's calibration. Fails with EPrinterError when the printer is
// unknown, the printer service is unreachable or the job is refused.
void printPages(const TGmPageModel& model, const std::string& printerName, const std::string& jobName = "Tolvane",
                const PageCalibration& calibration = {});

// The name of the printer that printPages would print on (the system's default printer for
// an empty name); EPrinterError when the printer service does not know it.
std::string requirePrinter(const std::string& printerName);

// The printer service's printers, in its own order, and its default one.
PrinterList listedPrinters();

// Paints page `pageIndex` as printPages does on a device of `pixelsPerMm`, whose printer has
// `printerDpi` dots per inch (0: not known): moved and scaled by the calibration, the offsets
// in whole dots so that the symbols' bars stay on the printer's dots.
void paintCalibratedPage(QPainter& painter, const TGmPageModel& model, int pageIndex, double pixelsPerMm,
                         int printerDpi, const PageCalibration& calibration);

// Every page of the model into one PDF file (replaced when it exists). Fails with
// EPrinterError when the file cannot be written.
void writePagesPdf(const TGmPageModel& model, const std::string& path);

// One PDF file that the pages of several models are appended to, in order: a whole print
// run in one file, each page at its own paper size. The path is the file system's. The pages
// go to a temporary file beside it that replaces the file only at close(): a run that fails
// or is abandoned leaves an earlier file as it was. Fails with EPrinterError when the file
// cannot be written.
class PdfPageFile {
public:
    explicit PdfPageFile(const std::string& path);
    ~PdfPageFile();
    PdfPageFile(const PdfPageFile&) = delete;
    PdfPageFile& operator=(const PdfPageFile&) = delete;

    void append(const TGmPageModel& model);
    void close();

private:
    void begin(const TGmPageSize* firstPage);

    std::string path_;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    bool pageOpen_ = false; // the writer's current page has nothing on it yet when false
};
