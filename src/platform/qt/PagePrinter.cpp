#include "platform/qt/PagePrinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <cmath>

#include "platform/CodePage.h"
#include "platform/qt/OutsideWorld.h"
#include "platform/qt/PagePainter.h"
#include "platform/qt/PrinterResolution.h"
#include "platform/qt/QtText.h"

namespace {

// Portrait page of exactly the page's size, no margins: page coordinates start at the
// paper's corner. A standard paper keeps its name (the printer service picks its media by it).
QPageLayout pageLayout(const TGmPageSize& size)
{
    const QPageSize pageSize(QSizeF(size.width, size.height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Paints every page; the device already holds the first page's layout.
void replay(QPagedPaintDevice& device, QPainter& painter, const TGmPageModel& model, int resolution, int printerDpi,
            const PageCalibration& calibration)
{
    const double pixelsPerMm = resolution / 25.4;
    for (int i = 0; i < model.PageCount(); ++i) {
        if (i > 0) {
            device.setPageLayout(pageLayout(model.Page(i).size));
            device.newPage();
        }
        paintCalibratedPage(painter, model, i, pixelsPerMm, printerDpi, calibration);
    }
}

std::string describe(const std::string& printerName)
{
    return printerName.empty() ? codepage::msg("預設印表機") : printerName;
}

// Qt quietly turns a printer it cannot find into PDF output, so it is looked up first.
QPrinterInfo knownPrinter(const std::string& printerName)
{
    const QPrinterInfo info =
        printerName.empty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(toQString(printerName));
    if (info.isNull())
        throw EPrinterError(codepage::msg("找不到印表機: ") + describe(printerName));
    return info;
}

std::string writeError(const std::string& path) { return codepage::msg("無法寫入檔案: ") + codepage::fromUtf8(path); }

} // namespace

void paintCalibratedPage(QPainter& painter, const TGmPageModel& model, int pageIndex, double pixelsPerMm,
                         int printerDpi, const PageCalibration& calibration)
{
    // Scaling both the device's pixels and its dots per millimetre keeps the symbols' modules
    // whole dots of the real printer; the offsets are rounded to whole dots for the same reason.
    const double scale = 1.0 + calibration.scale / 1000.0;
    auto offset = [&](double mm) {
        return printerDpi > 0 ? std::round(mm * printerDpi / 25.4) * pixelsPerMm * 25.4 / printerDpi : mm * pixelsPerMm;
    };
    painter.save();
    painter.translate(offset(calibration.horizontal), offset(calibration.vertical));
    paintPage(painter, model, pageIndex, pixelsPerMm * scale, printerDpi * scale);
    painter.restore();
}

std::string requirePrinter(const std::string& printerName)
{
    return fromQString(knownPrinter(printerName).printerName());
}

void printPages(const TGmPageModel& model, const std::string& printerName, const std::string& jobName,
                const PageCalibration& calibration)
{
    const QPrinterInfo info = knownPrinter(printerName);
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
        throw EPrinterError(codepage::msg("無法開啟印表機: ") + describe(printerName));
    // Qt draws at a resolution of its own; the queue's tells where the printer's dots are.
    // Painting in those dots keeps every bar edge on a dot boundary.
    const int printerDpi = printerDots(fromQString(info.printerName())).dpi;
    if (printerDpi > 0)
        printer.setResolution(printerDpi);
    printer.setDocName(toQString(jobName));
    printer.setFullPage(true);
    printer.setColorMode(QPrinter::Color);
    if (model.PageCount() > 0)
        printer.setPageLayout(pageLayout(model.Page(0).size));

    QPainter painter;
    if (!painter.begin(&printer))
        throw EPrinterError(codepage::msg("無法開啟印表機: ") + describe(printerName));
    replay(printer, painter, model, printer.resolution(), printerDpi, calibration);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw EPrinterError(codepage::msg("列印失敗: ") + describe(printerName));
}

void writePagesPdf(const TGmPageModel& model, const std::string& path)
{
    PdfPageFile file(path);
    file.append(model);
    file.close();
}

PdfPageFile::PdfPageFile(const std::string& path)
    : path_(path), file_(std::make_unique<QSaveFile>(QFile::decodeName(QByteArray::fromStdString(path)))),
      painter_(std::make_unique<QPainter>())
{
    if (!file_->open(QIODevice::WriteOnly))
        throw EPrinterError(writeError(path_));
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(1200);
    writer_->setCreator(QStringLiteral("Tolvane"));
}

PdfPageFile::~PdfPageFile()
{
    file_->cancelWriting(); // not closed: the earlier file stays
    if (painter_->isActive())
        painter_->end();
}

// The first page's layout must be in place before painting starts; without a page the
// writer's own default stays.
void PdfPageFile::begin(const TGmPageSize* firstPage)
{
    if (firstPage)
        writer_->setPageLayout(pageLayout(*firstPage));
    if (!painter_->begin(writer_.get()))
        throw EPrinterError(writeError(path_));
}

void PdfPageFile::append(const TGmPageModel& model)
{
    const double pixelsPerMm = writer_->resolution() / 25.4;
    for (int i = 0; i < model.PageCount(); ++i) {
        const TGmPageSize& size = model.Page(i).size;
        if (!painter_->isActive()) {
            begin(&size);
        } else if (pageOpen_) {
            writer_->setPageLayout(pageLayout(size));
            writer_->newPage();
        }
        paintPage(*painter_, model, i, pixelsPerMm);
        pageOpen_ = true;
    }
    if (file_->error() != QFileDevice::NoError)
        throw EPrinterError(writeError(path_));
}

void PdfPageFile::close()
{
    if (!painter_->isActive())
        begin(nullptr); // nothing appended: one blank page
    if (!painter_->end() || !file_->commit())
        throw EPrinterError(writeError(path_));
}

void submitPrintJob(const TGmPageModel& model, const std::string& printerName, const PageCalibration& calibration)
{
    outsideWorld().printJob(model, printerName, calibration);
}
