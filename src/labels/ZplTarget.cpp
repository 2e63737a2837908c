/*
 * Turns page models into ZPL jobs and delivers them either over a raw printer socket or into a
 * file. zplJobOf renders each page to dots and formats it with its copy count. The printer target
 * sends each sheet as it comes over one connection opened at the first sheet, while the file
 * target collects the whole job and writes it in finish.
 */
#include "labels/ZplTarget.h"

#include <QFile>
#include <QSaveFile>

#include "platform/CodePage.h"
#include "platform/PageModel.h"
#include "platform/RawPrinterSocket.h"
#include "platform/qt/PageDots.h"
#include "platform/qt/ZplFormat.h"

std::string zplJobOf(const TGmPageModel& sheet, int dpi, int copies, const PageCalibration& calibration)
{
    std::string job;
    for (int p = 0; p < sheet.PageCount(); ++p)
        job += zplFormat(pageDots(sheet, p, dpi, calibration), copies);
    return job;
}

ZplPrinterTarget::ZplPrinterTarget(ZplAddress address, PageCalibration calibration)
    : address_(std::move(address)), calibration_(calibration)
{
}

ZplPrinterTarget::~ZplPrinterTarget() = default;

void ZplPrinterTarget::printSheetCopies(const TGmPageModel& sheet, int copies)
{
    if (copies <= 0)
        return;
    // Rendering happens before connecting, so a failure there opens no socket.
    const std::string job = zplJobOf(sheet, address_.dpi, copies, calibration_);
    try {
        if (!socket_)
            socket_ = std::make_unique<RawPrinterSocket>(address_.host, address_.port);
        socket_->send(job);
    } catch (const ERawPrinterError& e) {
        // Dropping the socket makes the next sheet reconnect; pagesSent_ counts only the pages of
        // earlier successful sends, not their copies.
        socket_.reset();
        throw EPrinterError(e.what() + codepage::fromUtf8(" 已送出 " + std::to_string(pagesSent_) + " 頁."));
    }
    pagesSent_ += sheet.PageCount();
}

void ZplPrinterTarget::finish()
{
    if (socket_)
        socket_->close();
    socket_.reset();
}

void ZplFileTarget::finish()
{
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path_)));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // step leaves an earlier file untouched.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(job_.data(), static_cast<qint64>(job_.size())) != static_cast<qint64>(job_.size()) || !file.commit())
        throw EPrinterError(codepage::msg("無法寫入檔案: ") + codepage::fromUtf8(path_));
}
