#pragma once
// One thing the check before printing found on one label, in a form a list, a report line or
// a machine-readable writer can walk: which item, where on which sheet, what kind of problem,
// how serious, and the words for the user.
#include <string>
#include <vector>

// Errors are labels that will not scan as typed (or not print at all); warnings are labels
// that still scan but look wrong or risk it. A run that prints unattended stops on errors only.
enum class PreflightSeverity { Error, Warning };

enum class PreflightKind {
    ValueRefused,     // the symbology cannot carry the value: the cell stays empty
    ValueChanged,     // the symbol carries another value than the one typed
    SymbolTooWide,    // the symbol is wider than the page: the cell stays empty
    Unreadable,       // the symbol as it prints does not scan
    ScansWrong,       // the symbol as it prints scans as another value
    OffPage,          // ink beyond the paper's edge
    OffLabel,         // ink beyond the label's edge
    SymbolOverSymbol, // the bars of two symbols cross
    InkOverBars,      // a string lies over the bars, which still scan
    InkInQuietZone,   // a string or another symbol in the clear space beside the bars
    TextOverText,     // two strings' ink meets
    WidenedByDots,    // the printer's dots widen the symbol by more than a module
    LowMagnification, // an EAN/UPC module below the retail scanners' lowest magnification
};

// A stable English name of the kind for files and scripts ("value-changed").
const char* preflightKindName(PreflightKind kind);
// "錯誤" or "警告" (UTF-8).
const char* preflightSeverityText(PreflightSeverity severity);

struct PreflightProblem {
    std::string item; // the label's barcode as handed over (active code page)
    int sheet = 0;    // from 1
    int cell = 0;     // from 1, row by row
    PreflightKind kind = PreflightKind::Unreadable;
    PreflightSeverity severity = PreflightSeverity::Error;
    std::string message; // active code page
};

bool hasErrors(const std::vector<PreflightProblem>& problems);

// The problems with the errors first, each group in the order found.
std::vector<PreflightProblem> errorsFirst(std::vector<PreflightProblem> problems);

// A problem as one line for the user (active code page): "條碼 X, 第 1 頁第 3 格: message".
std::string preflightLine(const PreflightProblem& problem);
// One such line a problem, each ended by a line break.
std::string preflightReport(const std::vector<PreflightProblem>& problems);
