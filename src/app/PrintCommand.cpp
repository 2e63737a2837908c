#include "app/PrintCommand.h"

#include <QGuiApplication>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/InterruptStop.h"
#include "app/RunProblems.h"
#include "app/StartFolder.h"
#include "db/Item.h"
#include "db/Record.h"
#include "items/ItemFiles.h"
#include "items/QueryText.h"
#include "items/XlsFileError.h"
#include "labels/Barcode5Setup.h"
#include "labels/CheckedSheets.h"
#include "labels/LabelLayout.h"
#include "labels/LabelLists.h"
#include "labels/LabelValueCheck.h"
#include "labels/LayoutFile.h"
#include "labels/Preflight.h"
#include "labels/PrintProgressText.h"
#include "labels/PrintRun.h"
#include "labels/PrintSelection.h"
#include "labels/PrintTarget.h"
#include "labels/PrinterCalibration.h"
#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"
#include "labels/StationPrinter.h"
#include "labels/ZplAddress.h"
#include "labels/ZplTarget.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/qt/FontSubstitutions.h"
#include "platform/qt/PageTextMeasure.h"
#include "platform/qt/PrinterResolution.h"
#include "platform/qt/QtText.h"

namespace {

// A reason the command cannot print, worded for the user (active code page).
[[noreturn]] void refuse(const std::string& text) { throw ERunRefused(text); }

// Ctrl+C ended the run between two sheets; the text says what was printed.
class ECommandStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Between sheets: Ctrl+C ends the run here. An unfinished PDF file stays as it was.
void stopIfInterrupted(std::size_t sheetsDone, std::size_t sheets, std::size_t labelsDone)
{
    if (InterruptStop::requested())
        throw ECommandStopped(stoppedLine(sheetsDone, sheets, labelsDone));
}

std::string shown(const std::string& path) { return codepage::fromUtf8(path); }

// A line for the user that stops nothing.
void say(const std::string& text, std::FILE* messages)
{
    std::fprintf(messages, "%s\n", text.c_str());
    std::fflush(messages);
}

// The labels the items ask for.
long long labelCount(const ItemsAtHand& items)
{
    long long labels = 0;
    for (const Item& item : items.items())
        labels += std::max(0, item.count);
    return labels;
}

void addDatabaseItems(const PrintOptions& o, ItemsAtHand& items)
{
    dbCursor<Record> cursor;
    if (cursor.select(dbQuery(buildQueryText(o.filters, 0))) == 0)
        return;
    do {
        Item item = itemOf(cursor.currentId(), *cursor);
        if (o.count)
            item.count = *o.count;
        items.add(std::move(item));
    } while (cursor.next());
}

// Rows as import reads them: row 1 the headings, items until the first empty barcode.
void addFileItems(const PrintOptions& o, ItemsAtHand& items)
{
    const bool piped = o.itemFile == kStandardInput;
    const ItemSheet sheet = piped ? readItemStream(STDIN_FILENO, "標準輸入") : readItemFile(o.itemFile);
    sheet.forEachItem([&](const FileItem& row) {
        const Item& item = row.item;
        const std::array<std::string, 7> values = {item.barcode,    item.strings[0], item.strings[1], item.strings[2],
                                                   item.strings[3], item.strings[4], item.strings[5]};
        if (!matchesFilters(o.filters, values))
            return;
        if (!o.count && !row.countRead)
            throw ERunRefused(RunProblem{item.barcode, 0, 0, "error",
                                         (piped ? codepage::msg("標準輸入") : shown(o.itemFile)) + ": " +
                                             IntToStr(static_cast<int>(row.row)) +
                                             codepage::msg(" 行 H 列必須是數值.")});
        Item printed = item;
        if (o.count)
            printed.count = *o.count;
        items.add(std::move(printed));
    });
}

// What the run prints with.
struct StoredRun {
    LabelLayout layout;
    std::map<std::string, PageCalibration> calibrations;
};

// The stored layout, if there is one, the printers' calibrations and, unless an item file is
// printed, the database's items, read in one short transaction.
std::optional<LabelLayout> readDatabase(const PrintOptions& o, const std::string& file, dbDatabase& reader,
                                        ItemsAtHand& items, StoredRun& run)
{
    // A window writing at the same moment is waited for, not for ever. A server is named by the
    // engine, which leaves out a password.
    if (!reader.open("Tolvane", file.c_str(), 30000))
        refuse(codepage::msg("無法開啟資料庫: ") + (dbIsServerLocation(file) ? reader.openError() : shown(file)));
    std::optional<LabelLayout> stored;
    try {
        dbCursor<Barcode5Setup> setup;
        if (setup.select() > 0)
            stored = layoutOf(*setup);
        run.calibrations = storedCalibrations();
        if (o.itemFile.empty())
            addDatabaseItems(o, items);
        reader.commit();
    } catch (const dbException& e) {
        refuse(codepage::msg("無法讀取資料庫 ") + shown(dbLocationWithoutPassword(file)) + ": " + e.what());
    }
    return stored;
}

// The layout of the layout file, else the stored one, else (a first run) the one a new label
// window shows. Without an item file the items come from the database, which must be there;
// a database named by --db must be there anyway.
StoredRun readSetup(const PrintOptions& o, dbDatabase& reader, ItemsAtHand& items, std::FILE* messages)
{
    std::optional<ReadLayoutFile> layoutFile;
    if (!o.layoutFile.empty()) {
        layoutFile = readLayoutFile(o.layoutFile);
        for (const std::string& note : layoutFile->notes)
            say(note, messages);
    }
    const std::string file = o.database.empty() ? std::string("Tolvane.mem") : o.database;
    std::error_code ec;
    const bool found = dbIsServerLocation(file) || std::filesystem::is_regular_file(file, ec);
    if (!found && (!o.database.empty() || o.itemFile.empty()))
        refuse(codepage::msg("找不到資料庫: ") + shown(file));
    StoredRun run;
    const std::optional<LabelLayout> stored = found ? readDatabase(o, file, reader, items, run) : std::nullopt;
    if (layoutFile) {
        run.layout = layoutFile->content.layout;
        if (!run.layout.printerName.empty())
            run.calibrations[run.layout.printerName] = layoutFile->content.calibration;
        return run;
    }
    if (stored) {
        run.layout = *stored;
    } else {
        run.layout = initialLayout();
        say(codepage::msg(found ? "資料庫中沒有儲存的版面, 用新版面的初始設定列印."
                                : "沒有資料庫, 用新版面的初始設定列印."),
            messages);
    }
    // A server's station prints on its own printer, as its label window shows.
    if (found)
        useStationPrinter(run.layout, run.calibrations);
    return run;
}

// Where the sheets go: the PDF file, or the printer asked for, else the layout's.
std::unique_ptr<PrintTarget> targetOf(const PrintOptions& o, const StoredRun& run)
{
    if (!o.pdf.empty())
        return std::make_unique<PdfFileTarget>(o.pdf);
    if (!o.zplFile.empty())
        return std::make_unique<ZplFileTarget>(o.zplFile, o.dpi.value_or(203));
    try {
        if (!o.zpl.empty())
            return std::make_unique<ZplPrinterTarget>(zplAddress(o.zpl, o.dpi.value_or(203)));
        if (const auto address = zplAddressOf(o.printer ? *o.printer : run.layout.printerName)) {
            const auto found = run.calibrations.find(zplPrinterName(*address));
            return std::make_unique<ZplPrinterTarget>(*address, found == run.calibrations.end() ? PageCalibration{}
                                                                                                : found->second);
        }
    } catch (const EZplAddressError& e) {
        refuse(e.what());
    }
    const std::string name = o.printer ? *o.printer : run.layout.printerName;
    if (name == codepage::msg(kPdfFileEntry))
        refuse(codepage::msg("版面設定的印表機是 PDF 檔案: 請用 --pdf FILE 指定要寫入的檔案, 或用 --printer NAME."));
    // The calibration goes by the name of the printer that prints, also for the default one.
    const std::string printing = requirePrinter(name);
    const auto found = run.calibrations.find(printing);
    return std::make_unique<PrinterTarget>(name, found == run.calibrations.end() ? PageCalibration{} : found->second,
                                           run.layout.pageSize == kRollPaper);
}

// The check of every label's value, made before anything is printed.
std::vector<RunProblem> refusedValues(const LabelLayout& layout, const PrintSelection& items)
{
    std::vector<RunProblem> problems;
    if (layout.printBarcode)
        for (const RefusedValue& refused : refusedBarcodeValues(layout, items))
            problems.push_back({refused.barcode, 0, 0, "error", refused.line});
    return problems;
}

// What the printer says of its dots, which the check reads symbols at; nothing for a PDF file.
PrinterDots printerDotsOf(const PrintTarget& target)
{
    // A ZPL printer is a thermal label printer of the resolution it was given.
    if (const auto* zpl = dynamic_cast<const ZplPrinterTarget*>(&target))
        return {zpl->address().dpi, true};
    if (const auto* file = dynamic_cast<const ZplFileTarget*>(&target))
        return {file->dpi(), true};
    const auto* printer = dynamic_cast<const PrinterTarget*>(&target);
    return printer ? printerDots(printer->printerName()) : PrinterDots{};
}

// The dots a --check reads symbols at: those of the printer the run would go to, when it is
// there; a printer asked for by name must be. A PDF file has none.
PrinterDots checkDotsOf(const PrintOptions& o, const StoredRun& run)
{
    if (!o.pdf.empty())
        return {};
    if (!o.zpl.empty() || !o.zplFile.empty())
        return {o.dpi.value_or(ZplAddress{}.dpi), true};
    const std::string name = o.printer ? *o.printer : run.layout.printerName;
    if (name == codepage::msg(kPdfFileEntry))
        return {};
    if (const std::optional<ZplAddress> zpl = zplAddressOf(name))
        return {zpl->dpi, true};
    if (o.printer)
        return printerDots(requirePrinter(name));
    try {
        return printerDots(requirePrinter(name));
    } catch (const std::exception&) {
        return {};
    }
}

// The line that says a sheet is printed.
void sayPrinted(std::size_t sheet, std::size_t sheets, std::size_t labels, std::FILE* messages)
{
    std::fprintf(messages, "%s\n",
                 codepage::fromUtf8("第 " + std::to_string(sheet + 1) + " 頁 (共 " + std::to_string(sheets) +
                                    " 頁): " + std::to_string(labels) + " 張標籤")
                     .c_str());
    std::fflush(messages);
}

// The problems, errors first, as the run lists them: "錯誤: 條碼 X, 第 1 頁第 3 格: ...".
std::vector<RunProblem> runProblemsOf(const std::vector<PreflightProblem>& found)
{
    std::vector<RunProblem> problems;
    for (const PreflightProblem& p : errorsFirst(found))
        problems.push_back({p.item, p.sheet, p.cell, p.severity == PreflightSeverity::Error ? "error" : "warning",
                            codepage::fromUtf8(std::string(preflightSeverityText(p.severity)) + ": ") +
                                preflightLine(p),
                            preflightKindName(p.kind)});
    return problems;
}

// Nobody is there to say 仍要列印: errors (with --strict, warnings too) stop the run before
// anything is printed, and the label window, which shows the same list, can print anyway.
// Warnings alone are listed (as JSON lines on `output` with --json) and the run goes on.
void settleProblems(const std::vector<PreflightProblem>& found, const PrintOptions& o, std::FILE* messages,
                    std::FILE* output)
{
    if (found.empty())
        return;
    std::vector<RunProblem> problems = runProblemsOf(found);
    if (hasErrors(found) || o.strict)
        throw ERunRefused(codepage::msg("列印前檢查出這些問題, 沒有列印任何標籤:"), std::move(problems));
    const ERunRefused warnings(codepage::msg("列印前檢查出這些警告, 照樣列印:"), std::move(problems));
    if (o.json) {
        for (const RunProblem& p : warnings.problems())
            std::fprintf(output, "%s\n", problemJsonLine(p).c_str());
        std::fflush(output);
    } else {
        std::fprintf(messages, "tolvane print: %s\n", warnings.report().c_str());
        std::fflush(messages);
    }
}

// Every sheet rendered once and checked before anything prints, then pageNo times to the
// target. A PDF file takes each sheet as it is checked, since it replaces an earlier file only
// when finished, which a stopping problem never lets happen: a long run holds one sheet at a
// time. A printer's sheets wait until every one has passed.
void printChecked(const LabelLayout& layout, const std::vector<std::vector<LabelText>>& sheets, const UsedCells& used,
                  PrintTarget& target, const PrintOptions& o, std::FILE* messages, std::FILE* output)
{
    const auto copies = [&] { return layout.pageNo; };
    const PrinterDots dots = printerDotsOf(target);
    if (target.holdsOutputUntilFinished()) {
        PreflightCheck check = preflightFor(layout, dots);
        TGmPageModel page(qtTextMeasure());
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            stopIfInterrupted(0, sheets.size(), 0);
            check.checkSheet(page, 0, renderSheet(layout, sheets[s], s == 0 ? used : UsedCells{}, page),
                             static_cast<int>(s) + 1);
            printCopies(target, page, copies);
        }
        settleProblems(check.problems(), o, messages, output);
        stopIfInterrupted(0, sheets.size(), 0);
        for (std::size_t s = 0; s < sheets.size(); ++s)
            sayPrinted(s, sheets.size(), sheets[s].size(), messages);
    } else {
        const CheckedSheets checked = checkedSheets(layout, sheets, used, qtTextMeasure(), dots);
        settleProblems(checked.problems(), o, messages, output);
        std::size_t labelsDone = 0;
        for (std::size_t s = 0; s < checked.size(); ++s) {
            stopIfInterrupted(s, sheets.size(), labelsDone);
            printCopies(target, checked.page(s), copies);
            labelsDone += sheets[s].size();
            sayPrinted(s, sheets.size(), sheets[s].size(), messages);
        }
    }
    target.finish();
}

// --check: the run's sheets checked one at a time, nothing printed; the problems on standard
// output, errors first, and the exit status says what was found.
int checkOnly(const LabelLayout& layout, const std::vector<std::vector<LabelText>>& sheets, const UsedCells& used,
              const PrinterDots& dots, const PrintOptions& o, std::FILE* messages, std::FILE* output)
{
    PreflightCheck check = preflightFor(layout, dots);
    TGmPageModel page(qtTextMeasure());
    for (std::size_t s = 0; s < sheets.size(); ++s)
        check.checkSheet(page, 0, renderSheet(layout, sheets[s], s == 0 ? used : UsedCells{}, page),
                         static_cast<int>(s) + 1);
    const std::vector<PreflightProblem>& problems = check.problems();
    for (const RunProblem& p : runProblemsOf(problems))
        std::fprintf(output, "%s\n", o.json ? problemJsonLine(p).c_str() : p.message.c_str());
    std::fflush(output);
    const auto errors = std::count_if(problems.begin(), problems.end(),
                                      [](const PreflightProblem& p) { return p.severity == PreflightSeverity::Error; });
    std::fprintf(messages, "%s\n",
                 codepage::fromUtf8("tolvane print: 列印前檢查了 " + std::to_string(sheets.size()) +
                                    " 頁: " + std::to_string(errors) + " 個錯誤, " +
                                    std::to_string(static_cast<long>(problems.size()) - errors) + " 個警告.")
                     .c_str());
    return errors > 0 ? kExitFailed : problems.empty() ? kExitPrinted : kExitWarnings;
}

int printRun(const PrintOptions& o, std::FILE* messages, std::FILE* output)
{
    if (o.userDataFolder && !enterFolder(userDataFolder()))
        refuse(codepage::msg("無法使用資料夾: ") + shown(userDataFolder()));
    ItemsAtHand items;
    dbDatabase reader(dbReadOnly, 1048576, 4194304, 65536, 1);
    const StoredRun run = readSetup(o, reader, items, messages);
    if (!o.itemFile.empty())
        addFileItems(o, items);

    const LabelLayout& layout = run.layout;
    requireSheetLayout(layout);
    if (layout.pageNo < 1)
        refuse(codepage::msg("版面的列印頁數是 ") + IntToStr(layout.pageNo) + codepage::msg(", 不會列印任何標籤."));
    const int perSheet = labelsPerSheet(layout);
    UsedCells used;
    if (!o.start.empty()) {
        try {
            used = UsedCells::before(startPositionOf(o.start, perSheet));
        } catch (const std::invalid_argument& e) {
            refuse("--start: " + std::string(e.what()));
        }
    }
    if (labelCount(items) == 0)
        refuse(codepage::msg("沒有要列印的標籤: 沒有符合的項目, 或它們的列印數量都是 0."));
    const auto sheets = pageLabels(items, perSheet, perSheet - used.countWithin(perSheet));
    // Values the symbology refuses are among the problems listed by cell.
    if (o.check)
        return checkOnly(layout, sheets, used, checkDotsOf(o, run), o, messages, output);
    std::unique_ptr<PrintTarget> target = targetOf(o, run);

    if (std::vector<RunProblem> problems = refusedValues(layout, items); !problems.empty())
        throw ERunRefused(codepage::msg("這些標籤的條碼不能列印, 沒有列印任何標籤:"), std::move(problems));

    printChecked(layout, sheets, used, *target, o, messages, output);
    return kExitPrinted;
}

} // namespace

int printWithoutWindows(int argc, char** argv, const PrintOptions& options)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the command's own messages; Qt's notes on a desktop that is not
    // there (no runtime folder, no session) would only bury them.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    QGuiApplication app(argc, argv);
    registerFontSubstitutions();
    return runPrintCommand(options, stderr, stdout);
}

int runPrintCommand(const PrintOptions& options, std::FILE* messages, std::FILE* output)
{
    const auto report = [&](const ERunRefused& refused) {
        if (!options.json) {
            std::fprintf(messages, "tolvane print: %s\n", refused.report().c_str());
            return;
        }
        for (const RunProblem& p : refused.problems())
            std::fprintf(output, "%s\n", problemJsonLine(p).c_str());
        std::fflush(output);
    };
    try {
        const InterruptStop ctrlC;
        return printRun(options, messages, output);
    } catch (const ECommandStopped& e) {
        std::fprintf(messages, "tolvane print: %s\n", e.what());
        return kExitStopped;
    } catch (const ERunRefused& e) {
        report(e);
    } catch (const std::exception& e) {
        report(ERunRefused(e.what()));
    }
    return kExitFailed;
}
