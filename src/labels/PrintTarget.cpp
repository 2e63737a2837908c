/*
 * Sends sheets to a named printer with its calibration: each sheet as its own job, or, when built
 * for one job, appended to a page model that finish sends once.
 */
#include "labels/PrintTarget.h"

#include "platform/PageModel.h"
#include "platform/qt/OutsideWorld.h"
#include "platform/qt/PageTextMeasure.h"

PrinterTarget::PrinterTarget(std::string printerName, PageCalibration calibration, bool oneJob)
    : name_(std::move(printerName)), calibration_(calibration)
{
    if (oneJob)
        job_ = std::make_unique<TGmPageModel>(qtTextMeasure());
}

PrinterTarget::~PrinterTarget() = default;

void PrinterTarget::printSheet(const TGmPageModel& sheet)
{
    if (job_)
        job_->AppendPages(sheet);
    else
        outsideWorld().printJob(sheet, name_, calibration_);
}

void PrinterTarget::finish()
{
    if (!job_)
        return;
    // Nothing handed over: no job at all rather than one blank page.
    const bool empty = job_->PageCount() == 1 && job_->Page(0).objects.empty();
    // job_ is moved out first, so finish sends the job at most once and any later printSheet goes
    // straight to the printer as a separate job.
    std::unique_ptr<TGmPageModel> job = std::move(job_);
    if (!empty)
        outsideWorld().printJob(*job, name_, calibration_);
}
