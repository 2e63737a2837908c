/*
 * Builds the modal list of problems found before a print and asks whether to print anyway. The
 * constructor puts errors first, counts them for the heading, fills one read-only row per problem
 * and wires the two buttons to accept and reject. confirmPrintDespite skips the dialog when there
 * is nothing to show; otherwise it runs the dialog modally and turns acceptance into true.
 */
#include "labels/PreflightDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/qt/QtText.h"

namespace {

QTableWidgetItem* cellItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Leaving out ItemIsEditable keeps each cell read-only while its row can still be selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// The table is made with one row per problem up front, so the loop below only fills existing rows;
// errorsFirst keeps the count, so rows and problems stay equal.
PreflightDialog::PreflightDialog(const std::vector<PreflightProblem>& found, QWidget* owner)
    : QDialog(owner), list_(new QTableWidget(static_cast<int>(found.size()), 5, this)),
      printAnyway_(new QPushButton(QString::fromUtf8("仍要列印"), this)),
      cancel_(new QPushButton(QString::fromUtf8("取消"), this))
{
    setWindowTitle(QString::fromUtf8("列印前檢查"));
    const std::vector<PreflightProblem> problems = errorsFirst(found);
    // Warnings are whatever is not an error, so the heading's second number is size minus errors:
    // 5 problems with 2 errors reads 2 errors, 3 warnings.
    const auto errors = std::count_if(problems.begin(), problems.end(),
                                      [](const PreflightProblem& p) { return p.severity == PreflightSeverity::Error; });
    auto* heading = new QLabel(QString::fromUtf8("列印前檢查發現 %1 個錯誤, %2 個警告. 錯誤的標籤掃描不出所打的值; "
                                                 "警告的標籤可以掃描, 但印出來不對勁. 仍要列印時, 無法產生條碼的"
                                                 "標籤格留空, 其他標籤照樣列印.")
                                   .arg(errors)
                                   .arg(static_cast<std::ptrdiff_t>(problems.size()) - errors),
                               this);
    heading->setWordWrap(true);

    list_->setHorizontalHeaderLabels({QString::fromUtf8("類別"), QString::fromUtf8("條碼"), QString::fromUtf8("頁"),
                                      QString::fromUtf8("格"), QString::fromUtf8("問題")});
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < static_cast<int>(problems.size()); ++r) {
        const PreflightProblem& p = problems[static_cast<std::size_t>(r)];
        list_->setItem(r, 0, cellItem(QString::fromUtf8(preflightSeverityText(p.severity))));
        list_->setItem(r, 1, cellItem(toQString(p.item)));
        list_->setItem(r, 2, cellItem(QString::number(p.sheet)));
        list_->setItem(r, 3, cellItem(QString::number(p.cell)));
        list_->setItem(r, 4, cellItem(toQString(p.message)));
    }
    list_->resizeColumnsToContents();
    // The message column takes the spare width once the other columns fit their contents, so long
    // messages get the room.
    list_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printAnyway_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    resize(720, 360);

    connect(printAnyway_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Printing what is known to be wrong takes a deliberate choice.
    cancel_->setDefault(true);
    // Tab runs from 取消 to 仍要列印 and then into the list, starting where the focus is set below.
    setTabOrder(cancel_, printAnyway_);
    setTabOrder(printAnyway_, list_);
    cancel_->setFocus();
}

bool confirmPrintDespite(const std::vector<PreflightProblem>& problems, QWidget* owner)
{
    if (problems.empty())
        return true;
    // Without an owner the active window becomes the parent; exec blocks until a button or Esc
    // closes the dialog, and only 仍要列印 accepts.
    PreflightDialog dialog(problems, owner ? owner : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
