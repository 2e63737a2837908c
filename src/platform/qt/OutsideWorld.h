#pragma once
// What the windows and commands ask of the world outside the program: the person at the
// screen (messages, questions, file and font choices), the desktop (opening a document) and
// the printer service (its printers, print jobs). UnattendedWorld is in place by default: no
// person, the real printer service. A program with windows puts RealOutsideWorld, the screen's,
// in its place; a test installs its own for a scope, derived from RealOutsideWorld when it
// replaces only a part; a scripted run of the program (--dialogs=yes|no) installs
// ScriptedOutsideWorld. UnattendedWorld needs no widget, so neither does a command that never
// installs another.
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/LogFont.h"
#include "platform/qt/PagePrinter.h"
#include "platform/qt/Printers.h"

class QWidget;

// A save dialog's question: its title, one name filter and the suffix a bare name gets.
struct SaveFileQuestion {
    QString title;
    QString filter;
    QString suffix;
    bool confirmOverwrite = true;
};

// A file dialog's question with a choice of file types: each name filter gives the suffix
// that a name typed without one gets. A save question asks no replace question: the
// command asks its own.
struct FileQuestion {
    bool save = false;    // else: open a file that exists
    QStringList filters;  // "Excel File (*.xls)"
    QStringList suffixes; // one per filter, without the dot
};

struct FileAnswer {
    QString path;   // empty when cancelled
    int filter = 0; // the filter in place when the dialog closed
};

class OutsideWorld {
public:
    virtual ~OutsideWorld() = default;
    // Texts are in the active code page.
    virtual void showMessage(const std::string& text, QWidget* owner) = 0;
    virtual bool askYesNo(const std::string& text, QWidget* owner) = 0; // true: yes
    // A question answered by one of several choices, the first of them the usual answer;
    // the index of the one chosen. Closing the question chooses the last.
    virtual std::size_t askChoice(const std::string& text, const std::vector<std::string>& choices, QWidget* owner) = 0;
    virtual void showError(const std::string& text) = 0;
    // A file in the user's default viewer; false when none could be started.
    virtual bool openDocument(const std::string& path) = 0;
    // The file to write; empty when cancelled.
    virtual QString askSaveFile(const SaveFileQuestion& question, QWidget* owner) = 0;
    virtual FileAnswer askFile(const FileQuestion& question, QWidget* owner) = 0;
    // Nothing when cancelled.
    virtual std::optional<ControlFont> askFont(const ControlFont& current, QWidget* owner) = 0;
    virtual PrinterList printers() = 0;
    // One job on the printer of that name (empty: the system's default printer).
    virtual void printJob(const TGmPageModel& model, const std::string& printerName,
                          const PageCalibration& calibration) = 0;
};

// Nobody at a screen: no message, question or error waits for a person and no viewer starts;
// each goes to stderr (UTF-8, one line, prefixed by its kind: message, question, error, open)
// and every question gets the one answer: yes or no, or for a choice the first (yes) or the
// last (no). No file or font is chosen. Printers and print jobs are CUPS's.
class UnattendedWorld : public OutsideWorld {
public:
    explicit UnattendedWorld(bool answer = false) : answer_(answer) {}
    void showMessage(const std::string& text, QWidget* owner) override;
    bool askYesNo(const std::string& text, QWidget* owner) override;
    std::size_t askChoice(const std::string& text, const std::vector<std::string>& choices, QWidget* owner) override;
    void showError(const std::string& text) override;
    bool openDocument(const std::string& path) override;
    QString askSaveFile(const SaveFileQuestion& question, QWidget* owner) override;
    FileAnswer askFile(const FileQuestion& question, QWidget* owner) override;
    std::optional<ControlFont> askFont(const ControlFont& current, QWidget* owner) override;
    PrinterList printers() override;
    void printJob(const TGmPageModel& model, const std::string& printerName,
                  const PageCalibration& calibration) override;

private:
    void echo(std::string_view kind, std::string_view text);
    bool answer_;
};

// Dialogs on the screen, the desktop's viewer, CUPS (RealOutsideWorld.cpp).
class RealOutsideWorld : public UnattendedWorld {
public:
    void showMessage(const std::string& text, QWidget* owner) override;
    bool askYesNo(const std::string& text, QWidget* owner) override;
    std::size_t askChoice(const std::string& text, const std::vector<std::string>& choices, QWidget* owner) override;
    void showError(const std::string& text) override;
    bool openDocument(const std::string& path) override;
    QString askSaveFile(const SaveFileQuestion& question, QWidget* owner) override;
    FileAnswer askFile(const FileQuestion& question, QWidget* owner) override;
    std::optional<ControlFont> askFont(const ControlFont& current, QWidget* owner) override;
};

// A scripted run of the program with windows: messages, questions, errors and documents go
// as in UnattendedWorld, every question with `answer`; files, fonts and printers stay real.
class ScriptedOutsideWorld : public RealOutsideWorld {
public:
    explicit ScriptedOutsideWorld(bool answer) : unattended_(answer) {}
    void showMessage(const std::string& text, QWidget* owner) override { unattended_.showMessage(text, owner); }
    bool askYesNo(const std::string& text, QWidget* owner) override { return unattended_.askYesNo(text, owner); }
    std::size_t askChoice(const std::string& text, const std::vector<std::string>& choices, QWidget* owner) override
    {
        return unattended_.askChoice(text, choices, owner);
    }
    void showError(const std::string& text) override { unattended_.showError(text); }
    bool openDocument(const std::string& path) override { return unattended_.openDocument(path); }

private:
    UnattendedWorld unattended_;
};

// The world in place now.
OutsideWorld& outsideWorld();

// Puts `world` in place for its own lifetime, then the one before it again.
class UseOutsideWorld {
public:
    explicit UseOutsideWorld(OutsideWorld& world);
    ~UseOutsideWorld();
    UseOutsideWorld(const UseOutsideWorld&) = delete;
    UseOutsideWorld& operator=(const UseOutsideWorld&) = delete;

private:
    OutsideWorld* previous_;
};

// A world of type World that is in place while it lives.
template <class World> class InstalledWorld : public World {
public:
    template <class... Args> explicit InstalledWorld(Args&&... args) : World(std::forward<Args>(args)...), use_(*this)
    {
    }

private:
    UseOutsideWorld use_;
};
