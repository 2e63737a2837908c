/*
 * Turns an exception into the user's message and reports any exception that escapes an event
 * delivery, after undoFailed runs.
 */
#include "platform/qt/ErrorReport.h"

#include "platform/CodePage.h"
#include "platform/qt/OutsideWorld.h"

std::string exceptionText(std::exception_ptr error)
{
    try {
        // A null pointer falls through to the generic message.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const char* what = e.what();
        // An empty what() text also gets the generic message.
        if (what && *what)
            return what;
        return codepage::msg("程式錯誤");
    } catch (...) {
    }
    return codepage::msg("程式錯誤");
}

void showErrorReport(const std::string& text) { outsideWorld().showError(text); }

bool deliverReported(const std::function<bool()>& deliver, const std::function<void()>& undoFailed)
{
    try {
        return deliver();
    } catch (...) {
        // Runs before the modal report, so the half-done work is undone while the message waits.
        if (undoFailed)
            undoFailed();
        showErrorReport(exceptionText(std::current_exception()));
        return false;
    }
}
