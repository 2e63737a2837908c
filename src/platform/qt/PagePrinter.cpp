#include "platform/qt/PagePrinter.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cups/cups.h>

#include <cmath>
#include <memory>

#include "platform/CodePage.h"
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

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestDeleter>;

// The printer service's destination of that name ("queue" or "queue/instance", active code
// page), or its default printer for an empty name; none when the service does not know it.
Destination destinationOf(const std::string& printerName)
{
    const std::string name = codepage::toUtf8(printerName); // the printer service speaks UTF-8
    const std::size_t slash = name.find('/');
    const std::string queue = name.substr(0, slash);
    const std::string instance = slash == std::string::npos ? std::string() : name.substr(slash + 1);
    return Destination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(),
                                        instance.empty() ? nullptr : instance.c_str()));
}

// A printer is looked up first: a job for one the service does not know would fail unseen.
Destination knownDestination(const std::string& printerName)
{
    Destination dest = destinationOf(printerName);
    if (!dest)
        throw EPrinterError(codepage::msg("找不到印表機: ") + describe(printerName));
    return dest;
}

std::string nameOf(const cups_dest_t& dest)
{
    std::string name = dest.name;
    if (dest.instance)
        name += std::string("/") + dest.instance;
    return codepage::fromUtf8(name);
}

// Every page of the model as one PDF document at the printer's resolution (Qt's own for PDF
// when the queue does not say), the first page's layout in place before painting starts.
QByteArray pdfOf(const TGmPageModel& model, int printerDpi, const std::string& title,
                 const PageCalibration& calibration, const std::string& printerName)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(printerDpi > 0 ? printerDpi : 1200);
    writer.setTitle(toQString(title));
    writer.setCreator(QStringLiteral("Tolvane"));
    if (model.PageCount() > 0)
        writer.setPageLayout(pageLayout(model.Page(0).size));
    QPainter painter;
    if (!painter.begin(&writer))
        throw EPrinterError(codepage::msg("無法開啟印表機: ") + describe(printerName));
    replay(writer, painter, model, writer.resolution(), printerDpi, calibration);
    if (!painter.end())
        throw EPrinterError(codepage::msg("列印失敗: ") + describe(printerName));
    return pdf;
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

std::string requirePrinter(const std::string& printerName) { return nameOf(*knownDestination(printerName)); }

void printPages(const TGmPageModel& model, const std::string& printerName, const std::string& jobName,
                const PageCalibration& calibration)
{
    const Destination dest = knownDestination(printerName);
    // The queue's dots: painting in them keeps every bar edge on a dot boundary.
    const QByteArray pdf = pdfOf(model, printerDots(nameOf(*dest)).dpi, jobName, calibration, printerName);

    // The options of the destination (an instance's, the user's defaults) go with the job as
    // lp sends them, and the paper by its name or custom size.
    cups_option_t* options = nullptr;
    int count = 0;
    for (int i = 0; i < dest->num_options; ++i)
        count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
    if (model.PageCount() > 0) {
        const QByteArray media = pageLayout(model.Page(0).size).pageSize().key().toUtf8();
        count = cupsAddOption("media", media.constData(), count, &options);
    }
    const std::string title = codepage::toUtf8(jobName);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, title.c_str(), count, options);
    cupsFreeOptions(count, options);
    bool sent = job > 0 && cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, title.c_str(), CUPS_FORMAT_PDF, 1) ==
                               HTTP_STATUS_CONTINUE;
    if (sent) {
        // A document begun is finished whatever happened, so that the connection is left clean.
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<std::size_t>(pdf.size())) ==
               HTTP_STATUS_CONTINUE;
        sent = cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) == IPP_STATUS_OK && sent;
    }
    if (!sent) {
        // A job that was made but not completed would wait in the queue for ever.
        if (job > 0)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
        throw EPrinterError(codepage::msg("列印失敗: ") + describe(printerName));
    }
}

PrinterList listedPrinters()
{
    PrinterList list;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    const Destination fallback(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    const std::string defaultName = fallback ? nameOf(*fallback) : std::string();
    for (int i = 0; i < count; ++i) {
        list.names.push_back(nameOf(dests[i]));
        if (!defaultName.empty() && list.names.back() == defaultName)
            list.defaultIndex = i;
    }
    cupsFreeDests(count, dests);
    return list;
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
