/*
 * Keeps one pointer to the world in place, starting at a static UnattendedWorld, which
 * UseOutsideWorld replaces for its lifetime; UnattendedWorld writes each message, question, error
 * and open as one UTF-8 line on stderr and answers every question from answer_.
 */
#include "platform/qt/OutsideWorld.h"

#include "platform/CodePage.h"

#include <cstdio>

namespace {

// Statics inside a function are built on first call, so the default exists whenever anything first
// asks for the world.
OutsideWorld*& current()
{
    static UnattendedWorld unattended;
    static OutsideWorld* world = &unattended;
    return world;
}

} // namespace

OutsideWorld& outsideWorld() { return *current(); }

UseOutsideWorld::UseOutsideWorld(OutsideWorld& world) : previous_(current()) { current() = &world; }

// Puts back the world saved at construction, so nested scopes must end in the reverse order they
// began.
UseOutsideWorld::~UseOutsideWorld() { current() = previous_; }

void UnattendedWorld::showMessage(const std::string& text, QWidget*) { echo("message", text); }

bool UnattendedWorld::askYesNo(const std::string& text, QWidget*)
{
    echo("question", text);
    return answer_;
}

std::size_t UnattendedWorld::askChoice(const std::string& text, const std::vector<std::string>& choices, QWidget*)
{
    std::string line = text;
    for (std::size_t i = 0; i < choices.size(); ++i)
        line += (i == 0 ? " " : " / ") + choices[i];
    echo("question", line);
    // Parsed as (answer_ || empty) ? 0 : last: with three choices, yes gives 0 and no gives 2, and
    // no choices give 0 rather than wrapping size() - 1.
    return answer_ || choices.empty() ? 0 : choices.size() - 1;
}

void UnattendedWorld::showError(const std::string& text) { echo("error", text); }

bool UnattendedWorld::openDocument(const std::string& path)
{
    echo("open", path);
    return true;
}

QString UnattendedWorld::askSaveFile(const SaveFileQuestion&, QWidget*) { return {}; }

FileAnswer UnattendedWorld::askFile(const FileQuestion&, QWidget*) { return {}; }

std::optional<ControlFont> UnattendedWorld::askFont(const ControlFont&, QWidget*) { return std::nullopt; }

PrinterList UnattendedWorld::printers() { return listedPrinters(); }

void UnattendedWorld::printJob(const TGmPageModel& model, const std::string& printerName,
                               const PageCalibration& calibration)
{
    printPages(model, printerName, "Tolvane", calibration);
}

void UnattendedWorld::echo(std::string_view kind, std::string_view text)
{
    std::string line(kind);
    line += ": ";
    line += codepage::toUtf8(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
