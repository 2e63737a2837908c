/*
 * Builds the main window and runs its life cycle. The constructor wires every action, button and
 * filter box; the first show defers FormShow, which opens the database and loads the list; closing
 * asks before it emits closed. refreshList is the one path that loads the list afresh from the
 * filter boxes and the sort choice, and each item command is handed it as the callback to run
 * afterwards. Change notices read from the database's socket start a single-shot timer, whose
 * reload waits while a dialog or transaction is open.
 */
#include "app/TMainForm.h"

#include "db/quarnDatabase.h"
#include "items/ItemActions.h"
#include "items/ItemGridView.h"
#include "items/ItemList.h"
#include "items/ItemTransfer.h"
#include "items/QueryText.h"
#include "items/UpperCaseValidator.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/HelpPage.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/QtText.h"

#include "ui_MainForm.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {

// One width per grid column, in ItemGridModel's column order; column 0, the identifier column that
// export leaves out, is hidden below, so its width barely matters.
const int columnWidths[ItemGridModel::colCount] = {1, 100, 100, 100, 100, 100, 100, 100, 50};

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::MainForm>())
{
    ui->setupUi(this);

    // Pixel sizes rather than point sizes keep the text the same number of pixels high on any
    // screen; the grid then gets its own smaller font.
    QFont formFont(QString::fromUtf8("細明體"));
    formFont.setPixelSize(16);
    setFont(formFont);
    ui->grid->setFont([] {
        QFont cellFont(QStringLiteral("Tahoma"));
        cellFont.setPixelSize(11);
        return cellFont;
    }());

    // Every action lives in ActionList1, so closing can switch all shortcuts off at once.
    ActionList1 = new QActionGroup(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    // None: the group only collects the actions so they can be switched off together, and must not
    // make checkable ones exclusive.
    ActionList1->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* action : {ui->insertAction, ui->updateAction, ui->deleteAction, ui->importAction, ui->exportAction,
                            ui->printAction, ui->helpAction, ui->closeAction, ui->selectAllAction}) {
        ActionList1->addAction(action);
        // Window context, together with adding each action to the window, lets a shortcut fire
        // wherever the focus is inside the window; selectAllAction gets no button below.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    ui->insertButton->setDefaultAction(ui->insertAction);
    ui->updateButton->setDefaultAction(ui->updateAction);
    ui->deleteButton->setDefaultAction(ui->deleteAction);
    // The mail button runs the import action.
    ui->mailButton->setDefaultAction(ui->importAction);
    ui->exportButton->setDefaultAction(ui->exportAction);
    ui->printButton->setDefaultAction(ui->printAction);
    ui->helpButton->setDefaultAction(ui->helpAction);
    ui->closeButton->setDefaultAction(ui->closeAction);

    connect(ui->insertAction, &QAction::triggered, this, &TMainForm::insertActionExecute);
    connect(ui->updateAction, &QAction::triggered, this, &TMainForm::updateActionExecute);
    connect(ui->deleteAction, &QAction::triggered, this, &TMainForm::deleteActionExecute);
    connect(ui->importAction, &QAction::triggered, this, &TMainForm::importActionExecute);
    connect(ui->exportAction, &QAction::triggered, this, &TMainForm::exportActionExecute);
    connect(ui->printAction, &QAction::triggered, this, &TMainForm::printActionExecute);
    connect(ui->helpAction, &QAction::triggered, this, &TMainForm::helpActionExecute);
    connect(ui->closeAction, &QAction::triggered, this, &TMainForm::closeActionExecute);
    connect(ui->selectAllAction, &QAction::triggered, this, &TMainForm::selectAllActionExecute);
    connect(ui->settingButton, &QToolButton::clicked, this, &TMainForm::settingButtonClick);

    // Item list: heading row only until the start-up fills it.
    ui->grid->setItemModel(&gridModel);
    for (int col = 0; col < ItemGridModel::colCount; ++col)
        ui->grid->setColumnWidth(col, columnWidths[col]);
    ui->grid->setColumnHidden(0, true);
    // Queued, so a failed fetch shows its message box from the event loop after the model's own
    // call has returned, not from inside that call.
    connect(
        &gridModel, &ItemGridModel::fetchFailed, this,
        [this](const QString& reason) { showMessageBox(fromQString(reason), this); }, Qt::QueuedConnection);
    // Single-shot: a notice starts it only when it is idle, so a burst of notices leads to a
    // single reload.
    changeRefresh = new QTimer(this);
    changeRefresh->setSingleShot(true);
    connect(changeRefresh, &QTimer::timeout, this, &TMainForm::refreshForChanges);
    connect(ui->grid, &ItemGridView::gridMouseUp, this, &TMainForm::gridMouseUp);
    connect(ui->grid, &ItemGridView::gridDblClick, this, &TMainForm::gridDblClick);

    ui->barcode->setValidator(new UpperCaseValidator(ui->barcode));
    // All seven boxes pass their events through eventFilter, which handles Enter and Ctrl+A for
    // them.
    for (QLineEdit* box : filterBoxes())
        box->installEventFilter(this);
    connect(ui->searchButton, &QPushButton::clicked, this, &TMainForm::searchButtonClick);
    connect(ui->clearButton, &QPushButton::clicked, this, &TMainForm::clearButtonClick);
    // The index is set before the signal is connected, so building the window runs no search
    // against a database that is not open yet.
    ui->sortBy->setCurrentIndex(0);
    connect(ui->sortBy, &QComboBox::currentIndexChanged, this, &TMainForm::searchButtonClick);

    // Panel 0 shows the total, panel 1 the selected count and panel 2 the hint, which takes the
    // stretch.
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(ui->StatusBar1);
        statusPanels[i]->setFrameShape(QFrame::Panel);
        statusPanels[i]->setFrameShadow(QFrame::Sunken);
    }
    statusPanels[0]->setFixedWidth(150);
    statusPanels[1]->setFixedWidth(150);
    statusPanels[2]->setAlignment(Qt::AlignCenter);
    statusPanels[2]->setText(
        toQString(codepage::msg("請選擇資料, 按住 [Ctrl] 鍵可選擇多個資料, 按 [Ctrl+A] 鍵可以全選.")));
    ui->StatusBar1->addWidget(statusPanels[0]);
    ui->StatusBar1->addWidget(statusPanels[1]);
    ui->StatusBar1->addWidget(statusPanels[2], 1);
}

TMainForm::~TMainForm() = default;

// The box order is the order in which buildQueryText receives the filters, barcode first.
std::array<QLineEdit*, 7> TMainForm::filterBoxes() const
{
    return {ui->barcode, ui->string1, ui->string2, ui->string3, ui->string4, ui->string5, ui->string6};
}

QString TMainForm::statusText(int panel) const
{
    // A panel number outside 0..2 reads as an empty text.
    return panel >= 0 && panel < 3 ? statusPanels[panel]->text() : QString();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown again after being hidden or minimised; the start-up belongs to the
    // first show only.
    if (showHandled)
        return;
    showHandled = true;
    // After the window is up: the start-up may show messages and close it again.
    QTimer::singleShot(0, this, &TMainForm::FormShow);
}

void TMainForm::FormShow()
{
    database.setConfirmDeleteColumns(true);
    closeWithoutAsking = false;
    // An empty location is passed as nullptr, not as an empty string.
    if (!database.open("Tolvane", databaseLocation.empty() ? nullptr : databaseLocation.c_str(), -1, 0)) {
        // A server is named, with its reason: it may only be down, or the password missing.
        std::string text = codepage::msg("資料庫開啟錯誤.");
        if (dbIsServerLocation(databaseLocation))
            text += "\n" + database.openError();
        showMessageBox(text, this);
        // closeWithoutAsking keeps closeEvent from asking the user to confirm the end of a start
        // that never happened.
        closeWithoutAsking = true;
        close();
        return;
    }
    // Two or more users counted on the database refuse this start, which then closes the same way
    // without asking.
    if (database.userCount() >= 2) {
        showMessageBox(codepage::msg("資料庫不能同時開啟."), this);
        closeWithoutAsking = true;
        close();
        return;
    }
    database.commit();
    refreshList();
    // Only from now on may announced changes reload the list; refreshForChanges checks this flag.
    started = true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The question is asked only when the database is open and the start-up did not refuse;
    // otherwise the window closes at once.
    if (database.isOpen() && !closeWithoutAsking) {
        if (!askYesNo(codepage::msg("關閉系統?"), this)) {
            event->ignore();
            return;
        }
        // Once the window is hidden and every action is off, no shortcut can start a command while
        // the application winds down.
        hide();
        ActionList1->setEnabled(false);
    }
    event->accept();
    // main connects closed to QApplication::quit with a queued connection, so quitting waits until
    // this handler has returned.
    emit closed();
}

void TMainForm::closeActionExecute() { close(); }

void TMainForm::helpActionExecute() { showHelpPage(database.rootPath, mainHelpPage, *this); }

std::string TMainForm::queryText() const
{
    std::array<std::string, 7> filters;
    const auto boxes = filterBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        filters[i] = fromQString(boxes[i]->text());
    return buildQueryText(filters, ui->sortBy->currentIndex());
}

void TMainForm::refreshList()
{
    loadItemList(gridModel, queryText());
    // rows() counts the heading row too: 11 rows mean 10 items.
    statusPanels[0]->setText(toQString(codepage::msg("共資料: ") + IntToStr(gridModel.rows() - 1)));
    writeSelectedPanel();
    // The list is what is stored now; a reconnection may have changed what to watch.
    database.takeChangeNotice();
    watchChanges();
}

void TMainForm::watchChanges()
{
    // A negative socket means there is nothing to watch: the old notifier is dropped and no new
    // one is made.
    const int socket = database.changeNoticeSocket();
    // An unchanged socket keeps its notifier. After a reconnection that moved the socket from,
    // say, 7 to 9, the old notifier is deleted and a new one is made for 9.
    if (changeNotices && changeNotices->socket() == socket)
        return;
    delete changeNotices;
    changeNotices = nullptr;
    if (socket < 0)
        return;
    changeNotices = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(changeNotices, &QSocketNotifier::activated, this, &TMainForm::changeAnnounced);
}

void TMainForm::changeAnnounced()
{
    // A running timer is not restarted, so notices that arrive within the 100 ms fold into the
    // reload already due.
    if (database.takeChangeNotice() && !changeRefresh->isActive())
        changeRefresh->start(100); // changes of one import or delete come together
    watchChanges();                // a lost connection is watched no more
}

void TMainForm::refreshForChanges()
{
    // Before the start-up has finished, or while the window is hidden, the pending reload is
    // dropped.
    if (!started || !isVisible())
        return;
    // Row numbers must not move under an action or a dialog that works on them.
    if (QApplication::activeModalWidget() || database.inTransaction()) {
        // Tried again every 300 ms until the dialog closes or the transaction ends.
        changeRefresh->start(300);
        return;
    }
    try {
        // The same query as refreshList, but without its change-notice handling or watcher update.
        gridModel.reload(listedItems(queryText()));
    } catch (const dbException&) {
        // Nobody asked for this refresh: the user's next action meets the failure and is told.
        return;
    }
    // The totals are rewritten only after a reload that succeeded.
    statusPanels[0]->setText(toQString(codepage::msg("共資料: ") + IntToStr(gridModel.rows() - 1)));
    writeSelectedPanel();
}

void TMainForm::writeSelectedPanel()
{
    statusPanels[1]->setText(toQString(codepage::msg("已選擇: ") + IntToStr(gridModel.selectedCount())));
}

void TMainForm::searchButtonClick() { refreshList(); }

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in any of the seven boxes, not only the barcode box, runs the search, and the key is
    // swallowed.
    if (event->type() == QEvent::KeyPress && barcodeKeyPress(event))
        return true;
    // A line edit claims Ctrl+A for its own text; in this window it selects every item.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->keyCombination() == ui->selectAllAction->shortcut()[0]) {
        // Ignoring the override leaves the key to the window's shortcut, which triggers
        // selectAllAction; returning true keeps the line edit from taking the key.
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::barcodeKeyPress(QEvent* event)
{
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Any other key goes on to the line edit.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    refreshList();
    return true;
}

void TMainForm::clearButtonClick()
{
    for (QLineEdit* box : filterBoxes())
        box->clear();
    refreshList();
}

void TMainForm::selectAllActionExecute()
{
    gridModel.selectAll();
    writeSelectedPanel();
}

void TMainForm::gridMouseUp() { writeSelectedPanel(); }

void TMainForm::gridDblClick(const QPoint& viewportPos)
{
    const QPoint cell = ui->grid->cellAt(viewportPos);
    // Only a cell in the nine columns of an item row opens the edit: row 0 is the heading, and a
    // position outside the cells is ignored.
    if (cell.x() >= 0 && cell.x() <= 8 && cell.y() >= 1 && cell.y() < gridModel.rows())
        updateActionExecute();
}

void TMainForm::insertActionExecute()
{
    // Each item command gets refreshList as the callback to run once it has changed the items.
    insertItem(this, [this] { refreshList(); });
}

void TMainForm::updateActionExecute()
{
    updateItem(this, gridModel, [this] { refreshList(); });
}

void TMainForm::deleteActionExecute()
{
    deleteItems(this, gridModel, [this] { refreshList(); });
}

void TMainForm::importActionExecute()
{
    runImport(this, [this] { refreshList(); });
}

void TMainForm::exportActionExecute()
{
    // The list as shown, every row of it: heading row and item rows, without the identifier
    // column, fetched as the file is filled.
    runExport(this, ShownList(static_cast<std::size_t>(gridModel.rows()), [this](std::size_t r) {
                  // For row r, counted from 0 with the heading first, the texts of columns 1 to
                  // colCount - 1, which is eight texts per row with the nine columns here.
                  std::vector<std::string> texts;
                  for (int c = 1; c < ItemGridModel::colCount; ++c)
                      texts.push_back(gridModel.cell(c, static_cast<int>(r)));
                  return texts;
              }));
}
