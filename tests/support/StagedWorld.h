#pragma once
// The outside world as a label test stages it, in place while it lives: the parts the test
// sets answer as it says, every other part asks the world that was in place before (the
// real one, or an enclosing stage).
#include <functional>

#include "platform/qt/OutsideWorld.h"

namespace labeltest {

class StagedWorld : public OutsideWorld {
public:
    StagedWorld() : below_(outsideWorld()), use_(*this) {}

    std::function<PrinterList()> printerList;
    std::function<void(const TGmPageModel& model, const std::string& printerName)> printJobs;
    std::function<std::optional<ControlFont>(const ControlFont& current)> fontChoice;
    std::function<QString(const SaveFileQuestion& question)> saveFileChoice; // empty: cancelled
    std::function<FileAnswer(const FileQuestion& question)> fileChoice;      // empty path: cancelled
    std::function<void(const std::string& text)> messageShown;               // read, then OK

    void showMessage(const std::string& text, QWidget* owner) override
    {
        if (messageShown)
            messageShown(text);
        else
            below_.showMessage(text, owner);
    }
    bool askYesNo(const std::string& text, QWidget* owner) override { return below_.askYesNo(text, owner); }
    std::size_t askChoice(const std::string& text, const std::vector<std::string>& choices, QWidget* owner) override
    {
        return below_.askChoice(text, choices, owner);
    }
    void showError(const std::string& text) override { below_.showError(text); }
    bool openDocument(const std::string& path) override { return below_.openDocument(path); }
    QString askSaveFile(const SaveFileQuestion& question, QWidget* owner) override
    {
        return saveFileChoice ? saveFileChoice(question) : below_.askSaveFile(question, owner);
    }
    FileAnswer askFile(const FileQuestion& question, QWidget* owner) override
    {
        return fileChoice ? fileChoice(question) : below_.askFile(question, owner);
    }
    std::optional<ControlFont> askFont(const ControlFont& current, QWidget* owner) override
    {
        return fontChoice ? fontChoice(current) : below_.askFont(current, owner);
    }
    PrinterList printers() override { return printerList ? printerList() : below_.printers(); }
    void printJob(const TGmPageModel& model, const std::string& printerName,
                  const PageCalibration& calibration) override
    {
        if (printJobs)
            printJobs(model, printerName);
        else
            below_.printJob(model, printerName, calibration);
    }

private:
    OutsideWorld& below_;
    UseOutsideWorld use_;
};

} // namespace labeltest
