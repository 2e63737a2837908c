/*
 * Turns preflight findings into stable kind names, severity words, an errors-first order and
 * report lines. Kind names are fixed ASCII; the severity word comes back as UTF-8 for the dialog,
 * while report lines convert their fixed Chinese parts to the active code page and join them with
 * item and message, which are already in it.
 */
#include "labels/PreflightFinding.h"

#include <algorithm>

#include "platform/CodePage.h"

const char* preflightKindName(PreflightKind kind)
{
    switch (kind) {
    case PreflightKind::ValueRefused: return "value-refused";
    case PreflightKind::ValueChanged: return "value-changed";
    case PreflightKind::SymbolTooWide: return "symbol-too-wide";
    case PreflightKind::Unreadable: return "unreadable";
    case PreflightKind::ScansWrong: return "scans-wrong";
    case PreflightKind::OffPage: return "off-page";
    case PreflightKind::OffLabel: return "off-label";
    case PreflightKind::SymbolOverSymbol: return "symbol-over-symbol";
    case PreflightKind::InkOverBars: return "ink-over-bars";
    case PreflightKind::InkInQuietZone: return "ink-in-quiet-zone";
    case PreflightKind::TextOverText: return "text-over-text";
    case PreflightKind::WidenedByDots: return "widened-by-dots";
    case PreflightKind::LowMagnification: return "low-magnification";
    }
    // Reached only for a value outside the named kinds, such as one cast from an int.
    return "unknown";
}

const char* preflightSeverityText(PreflightSeverity severity)
{
    return severity == PreflightSeverity::Error ? "錯誤" : "警告";
}

bool hasErrors(const std::vector<PreflightProblem>& problems)
{
    return std::any_of(problems.begin(), problems.end(),
                       [](const PreflightProblem& p) { return p.severity == PreflightSeverity::Error; });
}

std::vector<PreflightProblem> errorsFirst(std::vector<PreflightProblem> problems)
{
    // stable_partition keeps each group's found order: W1 E1 W2 E2 becomes E1 E2 W1 W2. The vector
    // is taken by value, so the caller's copy is untouched.
    std::stable_partition(problems.begin(), problems.end(),
                          [](const PreflightProblem& p) { return p.severity == PreflightSeverity::Error; });
    return problems;
}

std::string preflightLine(const PreflightProblem& p)
{
    // Only the fixed text passes through fromUtf8; item and message are appended as they are. Item
    // "A12" on sheet 1, cell 3 gives "條碼 A12, 第 1 頁第 3 格: " and then the message.
    return codepage::fromUtf8("條碼 ") + p.item +
           codepage::fromUtf8(", 第 " + std::to_string(p.sheet) + " 頁第 " + std::to_string(p.cell) + " 格: ") +
           p.message;
}

std::string preflightReport(const std::vector<PreflightProblem>& problems)
{
    // An empty list gives an empty report.
    std::string out;
    for (const PreflightProblem& p : problems)
        out += preflightLine(p) + "\n";
    return out;
}
