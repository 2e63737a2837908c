#pragma once
// The application's default error report: an exception that leaves an event handler is
// shown to the user in a message box, and the program goes on with the next input.
#include <exception>
#include <functional>
#include <string>

// The message an exception carries, in the active code page (what the report shows).
std::string exceptionText(std::exception_ptr error);

// Shows the report for one exception message (active code page) through the outside world.
void showErrorReport(const std::string& text);

// Runs one event delivery; an exception leaving it is reported and swallowed, and the
// delivery counts as not handled. undoFailed runs first, before the report waits for the
// user: the failed action's half-done work must neither hold locks meanwhile nor reach a
// later commit.
bool deliverReported(const std::function<bool()>& deliver, const std::function<void()>& undoFailed = {});
