#pragma once
// The problems the check before a print found, in one list, errors first (錯誤 or 警告, item
// barcode, sheet, cell, what is wrong), with "仍要列印" (print anyway) and "取消" (cancel).
// "取消" holds the focus, so Enter and Esc both print nothing.
#include <QDialog>

#include <vector>

#include "labels/Preflight.h"

class QPushButton;
class QTableWidget;

class PreflightDialog : public QDialog {
    Q_OBJECT
public:
    PreflightDialog(const std::vector<PreflightProblem>& problems, QWidget* owner);

    // The list as shown: one row a problem, columns 類別, 條碼, 頁, 格, 問題.
    const QTableWidget& list() const { return *list_; }

private:
    QTableWidget* list_;
    QPushButton* printAnyway_;
    QPushButton* cancel_;
};

// Shows the problems modally; true when the user chose to print anyway. Without a problem
// nothing is shown and the answer is true.
bool confirmPrintDespite(const std::vector<PreflightProblem>& problems, QWidget* owner);
