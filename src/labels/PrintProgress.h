#pragma once
// The progress of a run that prints sheet after sheet: which sheet is printing, how many
// labels are done, and "停止", which ends the run once the sheet being printed is out.
#include <cstddef>
#include <memory>

#include "labels/PrintProgressText.h"

class QProgressDialog;
class QWidget;

class PrintProgress {
public:
    PrintProgress(std::size_t sheets, QWidget* owner);
    ~PrintProgress();

    // Sheet `sheet` (from 1) is about to print. False once 停止 was pressed: nothing more
    // is to be printed.
    bool startSheet(std::size_t sheet);
    // The sheet started last is out; `labelsDone` labels of the run are printed.
    void sheetDone(std::size_t labelsDone);

    std::size_t sheetsDone() const { return sheetsDone_; }
    std::size_t labelsDone() const { return labelsDone_; }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    std::size_t sheets_;
    std::size_t sheetsDone_ = 0;
    std::size_t labelsDone_ = 0;
};
