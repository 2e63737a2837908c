#pragma once
// The main window: the action buttons, the item list with its filters and status panels.
#include "items/ItemGridModel.h"
#include "labels/StartPosition.h"

#include <QMainWindow>
#include <array>
#include <memory>

namespace Ui {
class MainForm;
}
class QActionGroup;
class QLineEdit;
class QLabel;
class QSocketNotifier;
class QTimer;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Where the start-up opens the database: a file or a server's location (dbEngine.h); empty
    // for Tolvane.mem in the folder worked in. Set before the window is first shown.
    void setDatabaseLocation(std::string location) { databaseLocation = std::move(location); }

    // Rebuilds the item list from the filter boxes and the sort choice, then commits.
    void refreshList();

    // The item list as the commands see it: cell texts, rows, selection flags and
    // count, current row.
    ItemGridModel& items() { return gridModel; }
    const ItemGridModel& items() const { return gridModel; }
    // Text of a status bar panel (0 total, 1 selected, 2 hint).
    QString statusText(int panel) const;
    bool isStarted() const { return started; }

    // The start-up proper, run once after the window is first shown.
    void FormShow();
    void closeActionExecute();
    void helpActionExecute();
    void searchButtonClick();
    void clearButtonClick();
    void selectAllActionExecute();
    void gridMouseUp();
    void gridDblClick(const QPoint& viewportPos);
    void insertActionExecute();
    void updateActionExecute();
    void deleteActionExecute();
    void importActionExecute();
    void exportActionExecute();
    void settingButtonClick();
    void printActionExecute();

signals:
    // The window has closed for good; the application ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter in a filter box runs the search.
    bool barcodeKeyPress(QEvent* event);
    void writeSelectedPanel();
    std::array<QLineEdit*, 7> filterBoxes() const;
    // The query text of the filter boxes and the sort choice.
    std::string queryText() const;
    // Another station's change of items, announced by a server: the list is loaded again
    // (keeping the selection) once no action or dialog is under way.
    void watchChanges();
    void changeAnnounced();
    void refreshForChanges();

    // The used cells of a half-used sheet, set in the label window for the next run.
    UsedCells startCells;
    std::unique_ptr<Ui::MainForm> ui;
    QActionGroup* ActionList1; // every action, so that closing switches all shortcuts off
    ItemGridModel gridModel;
    std::array<QLabel*, 3> statusPanels{};
    std::string databaseLocation;
    QSocketNotifier* changeNotices = nullptr;
    QTimer* changeRefresh = nullptr;
    bool closeWithoutAsking = false;
    bool showHandled = false;
    bool started = false;
};
