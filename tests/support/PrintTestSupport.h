#pragma once
// Shared by the print tests: the program's database in a folder of its own, an item list
// to print from, a recorder in place of the printer service, a watcher for the modal label
// window, and reading label sheets back with pdftoppm and zbarimg.
#include <QApplication>
#include <QImage>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "db/quarnDatabase.h"
#include "labels/Barcode5Setup.h"
#include "labels/LabelLists.h"
#include "labels/PreflightDialog.h"
#include "labels/PrintRun.h"
#include "labels/PrintSelection.h"
#include "labels/SetupTransfer.h"
#include "labels/TBarcode5Form.h"
#include "platform/qt/PagePrinter.h"
#include "support/CupsServer.h"
#include "support/OutsideTools.h"
#include "support/StagedWorld.h"
#include "support/SymbolReaders.h"
#include "support/TestSupport.h"
#include "support/ZplGraphic.h"

namespace printtest {

// Opens "Tolvane" once per process in the folder the test program works in (see
// runChildTest for copies that share one).
inline void useTestDatabase()
{
    if (!database.isOpen()) {
        ASSERT_TRUE(database.open("Tolvane"));
    }
    dbDescriptorOf<Barcode5Setup>().attach(&database);
    dbDescriptorOf<PrinterCalibration>().attach(&database);
}

// Changes the stored layout row of the open database; the caller commits.
inline void updateStoredRow(const std::function<void(Barcode5Setup&)>& edit)
{
    dbCursor<Barcode5Setup> cursor(dbCursorForUpdate);
    ASSERT_GT(cursor.select(), 0);
    Barcode5Setup row = *cursor;
    edit(row);
    *cursor = row;
    cursor.update();
}

// The stored layout, created from a new window's values when missing, changed by `edit`.
inline void editStoredSetup(const std::function<void(Barcode5Setup&)>& edit)
{
    useTestDatabase();
    {
        TBarcode5Form window;
        obtainSetup(window);
    }
    updateStoredRow(edit);
    database.commit();
}

// The stored sheet as a new window starts it: A4, 10 rows of 3 cells of 63.33 x 26.7 mm,
// Code 128B, one copy.
inline void storeInitialSheet()
{
    editStoredSetup([](Barcode5Setup& row) {
        row.pageSize = 1;
        row.top = 15.15;
        row.row = 10;
        row.col = 3;
        row.cellHeight = 26.7;
        row.cellWidth = 63.33;
        row.code = 0;
        row.pageNo = 1;
        row.hPitch = row.vPitch = 0;
        row.moduleWidth = 0;
    });
}

// The stored row; its texts stay valid until the next call (the cursor's do not).
inline Barcode5Setup storedSetup()
{
    static std::string barcode, printerName;
    dbCursor<Barcode5Setup> cursor;
    EXPECT_GT(cursor.select(), 0);
    Barcode5Setup row = *cursor;
    barcode = row.barcode ? row.barcode : "";
    printerName = row.printerName ? row.printerName : "";
    row.barcode = barcode.c_str();
    row.printerName = printerName.c_str();
    database.commit();
    return row;
}

// An item list: items (barcode, six strings, print count), each selected or not.
class Items : public PrintSelection {
public:
    void add(const std::string& barcode, int count, bool selected = true)
    {
        Item item;
        item.id = static_cast<oid_t>(items_.size() + 1);
        item.barcode = barcode;
        item.strings = {"樣本 " + barcode, "STR2", "第一行", "S4", "S5", "S6"};
        item.count = count;
        items_.push_back(item);
        selected_.push_back(selected);
    }
    bool empty() const override { return std::find(selected_.begin(), selected_.end(), true) == selected_.end(); }
    void forEach(const std::function<void(const Item&)>& take) const override
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (selected_[i])
                take(items_[i]);
    }

    // The barcodes of the labels in print order.
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        forEach([&](const Item& item) {
            for (int n = item.count; n > 0; --n)
                out.push_back(item.barcode);
        });
        return out;
    }

private:
    std::vector<Item> items_;
    std::vector<bool> selected_;
};

// One printed job as the recorder saw it.
struct Job {
    std::string printer;
    std::vector<TGmPageSize> pages;
    std::vector<std::string> values;       // barcode value lines drawn, in drawing order
    std::vector<std::string> matrixValues; // what the 2D symbols drawn carry, in drawing order
};

// Stands in for the printer service while it lives.
class JobRecorder {
public:
    explicit JobRecorder(std::string valuePrefix = "TOLV-") : prefix_(std::move(valuePrefix))
    {
        world_.printJobs = [this](const TGmPageModel& model, const std::string& printer) {
            Job job{printer, {}, {}, {}};
            for (int p = 0; p < model.PageCount(); ++p) {
                job.pages.push_back(model.Page(p).size);
                for (const auto& object : model.Page(p).objects) {
                    if (const auto* text = std::get_if<TGmTextObject>(&object))
                        if (text->text.rfind(prefix_, 0) == 0)
                            job.values.push_back(text->text);
                    if (const auto* matrix = std::get_if<TGmMatrix>(&object))
                        job.matrixValues.push_back(matrix->value);
                }
            }
            jobs.push_back(std::move(job));
        };
    }
    std::vector<Job> jobs;

private:
    std::string prefix_;
    labeltest::StagedWorld world_;
};

// The rows of a preflight list as shown: 錯誤 or 警告, barcode, sheet, cell, problem (UTF-8), one
// line each.
inline std::vector<std::string> preflightRows(const PreflightDialog& dialog)
{
    std::vector<std::string> rows;
    const QTableWidget& list = dialog.list();
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c)
            cells << list.item(r, c)->text();
        rows.push_back(cells.join(" | ").toStdString());
    }
    return rows;
}

// Watches for the label window shown modally; runs `onShown` on it, then closes it. A
// preflight list is kept in `preflight` and answered by `answerPreflight`, or else 取消: a
// test that meant to print then finds no job, rather than waiting for ever.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(TBarcode5Form&)> onShown = {}) : onShown_(std::move(onShown))
    {
        timer_.setInterval(20);
        // A timer does not fire again inside its own handler: the window's dialogs opened
        // from `onShown` are answered by a second one.
        preflightTimer_.setInterval(20);
        QObject::connect(&preflightTimer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<PreflightDialog*>(QApplication::activeModalWidget())) {
                for (std::string& row : preflightRows(*dialog))
                    preflight.push_back(std::move(row));
                if (answerPreflight)
                    answerPreflight(*dialog);
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        preflightTimer_.start();
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* window = qobject_cast<TBarcode5Form*>(QApplication::activeModalWidget());
            // The user meets the window once it is active, with the focus it gives itself; on a
            // busy machine the platform activates it some events after showing it.
            if (!window || (QApplication::activeWindow() != window && ++waitedForActivation_ < kActivationTicks))
                return;
            waitedForActivation_ = 0;
            ++shown;
            timer_.stop();
            if (onShown_)
                onShown_(*window);
            if (window->isVisible())
                window->reject();
            timer_.start();
        });
        timer_.start();
    }
    int shown = 0;
    std::vector<std::string> preflight;
    // Answers a preflight list in place of 取消 (after its rows are kept).
    std::function<void(PreflightDialog&)> answerPreflight;

private:
    static constexpr int kActivationTicks = 100; // 2 s, then it is driven as it is
    std::function<void(TBarcode5Form&)> onShown_;
    QTimer timer_;
    QTimer preflightTimer_;
    int waitedForActivation_ = 0;
};

// The answer of a user who prints despite the list (what is listed is not the test's concern).
inline void printAnyway(PreflightDialog& list) { list.accept(); }

// Where the cells of a sheet lie, mm.
struct SheetGeometry {
    double left = 10, top = 15.15, cellWidth = 63.33, cellHeight = 26.7;
    int rows = 10, cols = 3;
    double hPitch = 0, vPitch = 0; // from cell to cell; 0: the cell's size
};

// A label printer's sheet as the stored layout: a custom page of `g`'s cells, symbols with
// their value line and no strings, one copy; `more` sets the rest.
inline void storeLabelSheet(const SheetGeometry& g, double pageWidth, double pageHeight,
                            const std::function<void(Barcode5Setup&)>& more)
{
    editStoredSetup([&](Barcode5Setup& row) {
        row.pageSize = kCustomPaper;
        row.pageWidth = pageWidth;
        row.pageHeight = pageHeight;
        row.top = g.top;
        row.left = g.left;
        row.cellWidth = g.cellWidth;
        row.cellHeight = g.cellHeight;
        row.row = static_cast<std::int16_t>(g.rows);
        row.col = static_cast<std::int16_t>(g.cols);
        row.display = true;
        row.printBarcode = true;
        row.printString = false;
        row.pageNo = 1;
        more(row);
    });
}

// Where cell (i, j) lies on a picture of the sheet at `dotsPerMm`.
inline QRect cellRect(const SheetGeometry& g, int i, int j, double dotsPerMm)
{
    const double pitchX = g.hPitch > 0 ? g.hPitch : g.cellWidth, pitchY = g.vPitch > 0 ? g.vPitch : g.cellHeight;
    return QRect(int(std::floor((g.left + j * pitchX) * dotsPerMm)), int(std::floor((g.top + i * pitchY) * dotsPerMm)),
                 int(g.cellWidth * dotsPerMm), int(g.cellHeight * dotsPerMm));
}

// A reader of a picture file (support/SymbolReaders.h): what it decodes, empty for nothing.
using CellReader = std::function<std::string(const std::string& file)>;

// Decodes each cell of a picture of the sheet on its own, row by row (zbarimg unless another
// reader is given): one text per cell, empty where nothing decodes.
inline std::vector<std::string> decodeCells(const QImage& image, double dotsPerMm, const SheetGeometry& g,
                                            const CellReader& read = testsupport::zbarRead)
{
    testsupport::TempDir dir;
    std::vector<std::string> out;
    for (int i = 0; i < g.rows; ++i)
        for (int j = 0; j < g.cols; ++j) {
            const std::string file = dir.file("cell" + std::to_string(i) + "_" + std::to_string(j) + ".png");
            image.copy(cellRect(g, i, j, dotsPerMm)).save(QString::fromStdString(file));
            out.push_back(read(file));
        }
    return out;
}

// The first band of rows with ink in a picture (a 2D symbol above its value line, which lies
// below the quiet zone), left to right from its first ink to its last.
inline QRect firstInkBand(const QImage& image)
{
    QRect band;
    for (int y = 0; y < image.height(); ++y) {
        QRect row;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                row |= QRect(x, y, 1, 1);
        if (row.isEmpty() && !band.isEmpty())
            break;
        band |= row;
    }
    return band;
}

// The picture in `file` cut down to its first band of ink and `margin` pixels of paper around
// it, in a file beside it: ZXingReader finds a Data Matrix symbol only about the middle of a
// picture.
inline std::string croppedToSymbol(const std::string& file, int margin)
{
    const QImage image(QString::fromStdString(file));
    const QRect band = firstInkBand(image);
    if (band.isEmpty())
        return file;
    const std::string cropped = file + "-symbol.png";
    image.copy(band.adjusted(-margin, -margin, margin, margin)).save(QString::fromStdString(cropped));
    return cropped;
}

// Rasterises page `page` (1-based) of a PDF at `dpi` in grey; `asPrinted` without smoothing
// edges, as a printer puts each dot on or off.
inline QImage rasterizePdf(const std::string& pdf, int page, int dpi, bool asPrinted = false)
{
    testsupport::TempDir dir;
    const auto raster =
        testsupport::runCommand("pdftoppm -r " + std::to_string(dpi) + (asPrinted ? " -aa no -aaVector no" : "") +
                                " -gray -png -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                " -singlefile '" + pdf + "' '" + dir.file("page") + "' 2>&1");
    EXPECT_EQ(raster.exitCode, 0) << raster.output;
    const QImage image(QString::fromStdString(dir.file("page.png")));
    EXPECT_FALSE(image.isNull());
    return image;
}

// Rasterises page `page` (1-based) of a PDF at 300 dpi and decodes its cells.
inline std::vector<std::string> decodeCells(const std::string& pdf, int page, const SheetGeometry& g,
                                            const CellReader& read = testsupport::zbarRead)
{
    return decodeCells(rasterizePdf(pdf, page, 300), 300 / 25.4, g, read);
}

// The widths in dots of the bars and of the spaces between them along one row of a picture,
// from the first dark dot of `area` to its last.
struct BarWidths {
    std::vector<int> bars, spaces;
};

inline BarWidths barWidthsAlong(const QImage& image, const QRect& area, int y)
{
    BarWidths out;
    const int first = area.left(), last = std::min(area.right(), image.width() - 1);
    int x = first;
    auto dark = [&](int at) { return qGray(image.pixel(at, y)) < 128; };
    while (x <= last && !dark(x))
        ++x;
    int end = last;
    while (end >= x && !dark(end))
        --end;
    while (x <= end) {
        const bool bar = dark(x);
        int run = 0;
        while (x <= end && dark(x) == bar)
            ++x, ++run;
        (bar ? out.bars : out.spaces).push_back(run);
    }
    return out;
}

// The page size a PDF's page reports, in mm (pdfinfo gives points).
inline std::pair<double, double> pdfPageSizeMm(const std::string& pdf, int page = 1)
{
    const auto r = testsupport::runCommand("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                           pdf + "' 2>/dev/null");
    const auto at = r.output.find("size:");
    double w = 0, h = 0;
    if (at != std::string::npos)
        std::sscanf(r.output.c_str() + at, "size: %lf x %lf", &w, &h);
    return {w * 25.4 / 72, h * 25.4 / 72};
}

// Printing through a private scheduler runs in a child copy of the test program, with a
// database of its own: the DISABLED_ test `test`, with `environment` added. The copy works
// in a fresh folder of its own, or in `folder`, where several copies start one after another.
inline testsupport::CommandResult runChildTest(const testsupport::PrivateCups& cups, const std::string& test,
                                               const std::string& environment = {}, const std::string& folder = {})
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string start =
        folder.empty() ? "env -u TOLVANE_TEST_FOLDER " : "cd '" + folder + "' && TOLVANE_TEST_FOLDER='" + folder + "' ";
    return testsupport::runCommand(start + cups.env() + environment + " QT_QPA_PLATFORM=offscreen '" + self +
                                   "' --gtest_also_run_disabled_tests --gtest_filter=" + test + " 2>&1");
}

// A private CUPS scheduler with the label printers the print tests print to: CUPS' own Zebra
// ZPL driver at 203 and 300 dpi, whose devices are sockets of the test (as a network label
// printer is reached), and the scheduler's PDF queue at 600 dpi.
struct LabelPrinters {
    testsupport::PrivateCups cups;
    testsupport::SocketPrinter zebra203, zebra300;

    // Sets the queues up and runs the printing side, the DISABLED_ test `childTest`, with
    // TOLVANE_LABEL_QUEUES naming the three queues. Reports a scheduler that cannot be
    // started as a missing tool (support/OutsideTools.h); fails when a queue cannot be added
    // or the child does not pass.
    void print(const std::string& childTest)
    {
        if (!cups.ok())
            MISSING_TOOL("a private CUPS scheduler: " + cups.whyNot());
        ASSERT_TRUE(zebra203.ok() && zebra300.ok());
        for (auto [queue, dpi, port] :
             {std::tuple{"ZPL203", 203, zebra203.port()}, std::tuple{"ZPL300", 300, zebra300.port()}})
            ASSERT_EQ(cups.addQueue(queue, "-m drv:///sample.drv/zebra.ppd -o Resolution=" + std::to_string(dpi) +
                                               "dpi -v socket://127.0.0.1:" + std::to_string(port)),
                      "");
        const auto pdf600 =
            testsupport::runCommand(cups.env() + "lpadmin -p " + cups.queue() + " -o Resolution=600dpi 2>&1");
        ASSERT_EQ(pdf600.exitCode, 0) << pdf600.output;
        const auto child = runChildTest(cups, childTest, "TOLVANE_LABEL_QUEUES='ZPL203 ZPL300 " + cups.queue() + "'");
        ASSERT_EQ(child.exitCode, 0) << child.output;
        ASSERT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    }

    // The sheets each queue printed, in job order, as its printer prints them: the ZPL jobs'
    // graphics, the PDF jobs rasterised at 600 dpi without smoothing. Waits for `count` jobs
    // on each queue (fewer come back when the time is up); `why` tells what could not be read.
    struct Sheets {
        std::vector<QImage> at203, at300, at600;
        std::string why;
    };
    Sheets printed(std::size_t count203, std::size_t count300, std::size_t count600)
    {
        Sheets sheets;
        auto graphics = [&](testsupport::SocketPrinter& printer, std::size_t count, std::vector<QImage>& out) {
            for (const std::string& job : printer.waitForJobs(count, 180000)) {
                std::string why;
                out.push_back(testsupport::decodeZplGraphic(job, &why));
                sheets.why += why;
            }
        };
        graphics(zebra203, count203, sheets.at203);
        graphics(zebra300, count300, sheets.at300);
        for (const std::string& pdf : cups.waitForJobs(count600, 120000))
            sheets.at600.push_back(rasterizePdf(pdf, 1, 600, true));
        if (sheets.at203.size() != count203 || sheets.at300.size() != count300 || sheets.at600.size() != count600)
            sheets.why += cups.errorLog();
        return sheets;
    }
};

// The centre (mm) of the cross of the calibration page near (x, y) mm on a picture of the
// page at `dotsPerMm`: the middle of the rows and columns its arms darken, within `reach`.
inline QPointF crossCentre(const QImage& image, double dotsPerMm, double x, double y, double reach = 6)
{
    const QRect box(int((x - reach) * dotsPerMm), int((y - reach) * dotsPerMm), int(2 * reach * dotsPerMm),
                    int(2 * reach * dotsPerMm));
    std::vector<int> rows(box.height()), cols(box.width());
    for (int r = 0; r < box.height(); ++r)
        for (int c = 0; c < box.width(); ++c)
            if (image.valid(box.left() + c, box.top() + r) && qGray(image.pixel(box.left() + c, box.top() + r)) < 128)
                ++rows[r], ++cols[c];
    // An arm darkens the whole box across; the position labels only a little of it.
    auto middle = [](const std::vector<int>& counts) {
        const int most = *std::max_element(counts.begin(), counts.end());
        double sum = 0, n = 0;
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (most > 0 && counts[i] >= most * 0.8)
                sum += i + 0.5, ++n;
        return n > 0 ? sum / n : -1.0;
    };
    return {(box.left() + middle(cols)) / dotsPerMm, (box.top() + middle(rows)) / dotsPerMm};
}

inline int pdfPageCount(const std::string& pdf)
{
    const auto r = testsupport::runCommand("pdfinfo '" + pdf + "' 2>/dev/null | sed -n 's/^Pages: *//p'");
    return r.output.empty() ? -1 : std::stoi(r.output);
}

} // namespace printtest
