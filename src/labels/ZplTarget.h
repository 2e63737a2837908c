#pragma once
// Printed sheets as ZPL, the language of Zebra's label printers and of most others' emulation:
// every page (a sheet, or a roll's row) one format of the page's picture at the printer's dots,
// its copies counted by the printer. Sent straight to the printer's raw port, one connection a
// run, or written to a file.
#include <memory>
#include <string>

#include "labels/PrintTarget.h"
#include "labels/ZplAddress.h"

class RawPrinterSocket;

// The job text of a sheet's pages, `copies` of each.
std::string zplJobOf(const TGmPageModel& sheet, int dpi, int copies, const PageCalibration& calibration = {});

class ZplPrinterTarget : public PrintTarget {
public:
    explicit ZplPrinterTarget(ZplAddress address, PageCalibration calibration = {});
    ~ZplPrinterTarget() override;
    void printSheet(const TGmPageModel& sheet) override { printSheetCopies(sheet, 1); }
    bool countsCopies() const override { return true; }
    // Connects at the first sheet. EPrinterError names the printer and the pages sent before.
    void printSheetCopies(const TGmPageModel& sheet, int copies) override;
    void finish() override;
    const ZplAddress& address() const { return address_; }

private:
    ZplAddress address_;
    PageCalibration calibration_;
    std::unique_ptr<RawPrinterSocket> socket_;
    int pagesSent_ = 0;
};

// The job written to a file (the file system's path), which replaces an earlier file of that
// name only when finished.
class ZplFileTarget : public PrintTarget {
public:
    ZplFileTarget(std::string path, int dpi) : path_(std::move(path)), dpi_(dpi) {}
    void printSheet(const TGmPageModel& sheet) override { printSheetCopies(sheet, 1); }
    bool countsCopies() const override { return true; }
    void printSheetCopies(const TGmPageModel& sheet, int copies) override { job_ += zplJobOf(sheet, dpi_, copies); }
    void finish() override;
    bool holdsOutputUntilFinished() const override { return true; }
    int dpi() const { return dpi_; }

private:
    std::string path_;
    int dpi_;
    std::string job_;
};
