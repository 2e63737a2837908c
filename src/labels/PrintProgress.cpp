#include "labels/PrintProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include "platform/qt/QtText.h"

PrintProgress::PrintProgress(std::size_t sheets, QWidget* owner)
    : dialog_(std::make_unique<QProgressDialog>(owner)), sheets_(sheets)
{
    dialog_->setObjectName("printProgress");
    dialog_->setWindowTitle(QApplication::applicationDisplayName());
    dialog_->setCancelButtonText(QString::fromUtf8("停止"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setRange(0, static_cast<int>(sheets));
    // Shown at once: printing blocks between sheets, so the dialog's own delay would hide it.
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

PrintProgress::~PrintProgress() = default;

bool PrintProgress::startSheet(std::size_t sheet)
{
    // A press of 停止 waits in the queue while a sheet prints; it is seen here.
    QApplication::processEvents();
    if (dialog_->wasCanceled())
        return false;
    dialog_->setLabelText(toQString(printingLine(sheet, sheets_, labelsDone_)));
    return true;
}

void PrintProgress::sheetDone(std::size_t labelsDone)
{
    ++sheetsDone_;
    labelsDone_ = labelsDone;
    dialog_->setValue(static_cast<int>(sheetsDone_));
}
