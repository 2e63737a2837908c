#include "app/PrintCommand.h"

#include <QPrinterInfo>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/StartFolder.h"
#include "db/Record.h"
#include "items/ItemFiles.h"
#include "items/QueryText.h"
#include "items/XlsFileError.h"
#include "labels/Barcode5Setup.h"
#include "labels/LabelValueCheck.h"
#include "labels/Preflight.h"
#include "labels/PrintRun.h"
#include "labels/PrintTarget.h"
#include "labels/PrinterCalibration.h"
#include "labels/SetupTransfer.h"
#include "labels/StoredSheetForm.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/StringGrid.h"
#include "platform/qt/PageTextMeasure.h"
#include "platform/qt/PrinterResolution.h"
#include "platform/qt/QtText.h"

namespace {

// A reason the command cannot print, worded for the user (active code page).
class ECommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(const std::string& text) { throw ECommandError(text); }

std::string shown(const std::string& path) { return codepage::fromUtf8(path); }

// The items to print as the print run reads an item list: row 0 the heading, columns 1..7
// the barcode and strings, column 8 the print count; every item is selected.
class ItemRows : public PrintItemSource {
public:
    void add(const std::array<std::string, 7>& values, std::string count)
    {
        std::array<std::string, 9> row;
        std::copy(values.begin(), values.end(), row.begin() + 1);
        row[8] = std::move(count);
        rows_.push_back(std::move(row));
    }
    int rowCount() const override { return static_cast<int>(rows_.size()) + 1; }
    int colCount() const override { return 9; }
    int selectedCount() const override { return rowCount() - 1; }
    bool rowSelected(int row) const override { return row >= 1 && row < rowCount(); }
    std::string cell(int col, int row) const override
    {
        return row >= 1 && row < rowCount() && col >= 0 && col < 9 ? rows_[static_cast<std::size_t>(row - 1)][col]
                                                                   : std::string();
    }
    long long labelCount() const
    {
        long long labels = 0;
        for (const auto& row : rows_)
            labels += std::max(0, StrToInt(row[8]));
        return labels;
    }

private:
    std::vector<std::array<std::string, 9>> rows_;
};

std::string countText(const std::optional<int>& override, std::int16_t stored)
{
    return IntToStr(override ? *override : stored);
}

void addDatabaseItems(const PrintOptions& o, ItemRows& items)
{
    dbCursor<Record> cursor;
    if (cursor.select(dbQuery(buildQueryText(o.filters, 0))) == 0)
        return;
    do {
        const Record& r = *cursor;
        items.add({r.barcode, r.string1, r.string2, r.string3, r.string4, r.string5, r.string6},
                  countText(o.count, r.count));
    } while (cursor.next());
}

// Rows as import reads them: row 1 the headings, items until the first empty barcode.
void addFileItems(const PrintOptions& o, ItemRows& items)
{
    readItemFile(o.itemFile).forEachItem([&](const FileItem& row) {
        const Item& item = row.item;
        const std::array<std::string, 7> values = {item.barcode,    item.strings[0], item.strings[1], item.strings[2],
                                                   item.strings[3], item.strings[4], item.strings[5]};
        if (!matchesFilters(o.filters, values))
            return;
        if (!o.count && !row.countRead)
            refuse(shown(o.itemFile) + ": " + IntToStr(static_cast<int>(row.row)) +
                   codepage::msg(" 行 H 列必須是數值."));
        items.add(values, IntToStr(o.count ? *o.count : item.count));
    });
}

// What the database holds for the run, read in one short transaction.
struct StoredRun {
    Barcode5Setup layout;
    std::string barcode, printerName; // the layout's texts
    std::map<std::string, PageCalibration> calibrations;
};

StoredRun readDatabase(const PrintOptions& o, dbDatabase& reader, ItemRows& items)
{
    const std::string file = o.database.empty() ? std::string("Tolvane.mem") : o.database;
    const bool server = dbIsServerLocation(file);
    std::error_code ec;
    if (!server && !std::filesystem::is_regular_file(file, ec))
        refuse(codepage::msg("找不到資料庫: ") + shown(file));
    // A window writing at the same moment is waited for, not for ever. A server is named by the
    // engine, which leaves out a password.
    if (!reader.open("Tolvane", file.c_str(), 30000))
        refuse(codepage::msg("無法開啟資料庫: ") + (server ? reader.openError() : shown(file)));
    StoredRun run;
    try {
        dbCursor<Barcode5Setup> setup;
        if (setup.select() == 0)
            refuse(codepage::msg("資料庫中沒有儲存的版面: 請先用主視窗的[條碼設定]設定版面."));
        run.layout = *setup;
        run.barcode = run.layout.barcode ? run.layout.barcode : "";
        run.printerName = run.layout.printerName ? run.layout.printerName : "";
        run.layout.barcode = run.barcode.c_str();
        run.layout.printerName = run.printerName.c_str();
        run.calibrations = storedCalibrations();
        if (o.itemFile.empty())
            addDatabaseItems(o, items);
        reader.commit();
    } catch (const dbException& e) {
        refuse(codepage::msg("無法讀取資料庫 ") + shown(dbLocationWithoutPassword(file)) + ": " + e.what());
    }
    return run;
}

// Where the sheets go: the PDF file, or the printer asked for, else the layout's.
std::unique_ptr<PrintTarget> targetOf(const PrintOptions& o, const StoredRun& run)
{
    if (!o.pdf.empty())
        return std::make_unique<PdfFileTarget>(o.pdf);
    const std::string name = o.printer ? *o.printer : run.printerName;
    if (name == codepage::msg(kPdfFileEntry))
        refuse(codepage::msg("版面設定的印表機是 PDF 檔案: 請用 --pdf FILE 指定要寫入的檔案, 或用 --printer NAME."));
    // The calibration goes by the name of the printer that prints, also for the default one.
    const std::string printing = requirePrinter(name);
    const auto found = run.calibrations.find(printing);
    return std::make_unique<PrinterTarget>(name, found == run.calibrations.end() ? PageCalibration{} : found->second);
}

// The check of every label of the run, made before anything is printed: one line for the
// user per problem; the run prints nothing when there is one.
std::vector<std::string> labelProblems(const Barcode5Setup& layout, const PrintItemSource& items)
{
    if (!layout.printBarcode)
        return {};
    return refusedBarcodeValues(layout.code, items);
}

// The check before printing of every sheet the run will print, rendered as the run renders
// them: a symbol or its quiet zone off its cell or the paper, a string over it, a symbol that
// does not scan at the printer's dots. Nobody is there to say 仍要列印: the run prints nothing
// when there is a problem, and the label window, which shows the same list, can print anyway.
std::vector<PreflightProblem> layoutProblems(StoredSheetForm& form, const UsedCells& used, const PrintItemSource& items,
                                             int perSheet, int firstSheet, const PrintTarget& target)
{
    const auto* printer = dynamic_cast<const PrinterTarget*>(&target);
    const int dpi = printer ? printerDots(printer->printerName()).dpi : 0;
    TGmPageModel model(qtTextMeasure());
    ModelSheetPage page(model);
    StringGrid handOver(9, 1);
    form.setSourceGrid(&handOver);
    const PreflightRunResult checked = preflightPrintRun(
        items, perSheet, firstSheet, handOver,
        [&](int sheet) {
            form.setUsedCells(sheet == 1 ? used : UsedCells{});
            return renderSheet(form, page);
        },
        model, dpi);
    form.setUsedCells(used);
    return checked.problems;
}

// The run's sheets, rendered from the stored layout and printed as they fill.
class CommandSheets : public SheetActions {
public:
    CommandSheets(StoredSheetForm& form, const StringGrid& handOver, PrintTarget& target, int copies, long long sheets,
                  std::FILE* messages)
        : form_(form), handOver_(handOver), target_(target), copies_(copies), sheets_(sheets), messages_(messages),
          model_(qtTextMeasure()), page_(model_)
    {
        form_.setSourceGrid(&handOver_);
    }
    void renderSheet() override { ::renderSheet(form_, page_); }
    void printSheet() override
    {
        printCopies(target_, model_, [this] { return copies_; });
        ++printed_;
        std::fprintf(messages_, "%s\n",
                     codepage::fromUtf8("第 " + std::to_string(printed_) + " 頁 (共 " + std::to_string(sheets_) +
                                        " 頁): " + std::to_string(handOver_.rowCount()) + " 張標籤")
                         .c_str());
        std::fflush(messages_);
        form_.setUsedCells({}); // only the first sheet was used before
    }
    // Nobody looks at a preview here: the last sheet prints like the others.
    void showPreview() override { printSheet(); }

private:
    StoredSheetForm& form_;
    const StringGrid& handOver_;
    PrintTarget& target_;
    int copies_;
    long long sheets_;
    std::FILE* messages_;
    long long printed_ = 0;
    TGmPageModel model_;
    ModelSheetPage page_;
};

void printRun(const PrintOptions& o, std::FILE* messages)
{
    if (o.userDataFolder && !enterFolder(userDataFolder()))
        refuse(codepage::msg("無法使用資料夾: ") + shown(userDataFolder()));
    ItemRows items;
    dbDatabase reader(dbReadOnly, 1048576, 4194304, 65536, 1);
    const StoredRun run = readDatabase(o, reader, items);
    if (!o.itemFile.empty())
        addFileItems(o, items);

    requireSheetLayout(sheetLayoutOf(run.layout));
    if (run.layout.pageNo < 1)
        refuse(codepage::msg("版面的列印頁數是 ") + IntToStr(run.layout.pageNo) + codepage::msg(", 不會列印任何標籤."));
    const int perSheet = run.layout.row * run.layout.col;
    UsedCells used;
    if (!o.start.empty()) {
        try {
            used = UsedCells::before(startPositionOf(o.start, perSheet));
        } catch (const std::invalid_argument& e) {
            refuse("--start: " + std::string(e.what()));
        }
    }
    const long long labels = items.labelCount();
    if (labels == 0)
        refuse(codepage::msg("沒有要列印的標籤: 沒有符合的項目, 或它們的列印數量都是 0."));
    std::unique_ptr<PrintTarget> target = targetOf(o, run);

    if (const std::vector<std::string> problems = labelProblems(run.layout, items); !problems.empty()) {
        std::string text = codepage::msg("這些標籤的條碼不能列印, 沒有列印任何標籤:");
        for (const std::string& p : problems)
            text += "\n  " + p;
        refuse(text);
    }

    const int firstSheet = perSheet - used.countWithin(perSheet);
    const long long sheets = labels <= firstSheet ? 1 : 1 + (labels - firstSheet + perSheet - 1) / perSheet;
    StoredSheetForm form(run.layout);
    if (const auto problems = layoutProblems(form, used, items, perSheet, firstSheet, *target); !problems.empty()) {
        std::string text = codepage::msg("列印前檢查出這些問題, 沒有列印任何標籤:");
        for (const PreflightProblem& p : problems)
            text += "\n  " + preflightLine(p);
        refuse(text);
    }
    form.setUsedCells(used);
    StringGrid handOver(9, 1);
    CommandSheets actions(form, handOver, *target, run.layout.pageNo, sheets, messages);
    pageLabels(items, perSheet, firstSheet, handOver, actions);
    target->finish();
}

} // namespace

int runPrintCommand(const PrintOptions& options, std::FILE* messages)
{
    try {
        printRun(options, messages);
        return kExitPrinted;
    } catch (const std::exception& e) {
        std::fprintf(messages, "tolvane print: %s\n", e.what());
    }
    return kExitFailed;
}
