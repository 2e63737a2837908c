#pragma once
// Fixes the program's code page while it lives (as on a Big5 or a UTF-8 desktop), then goes
// back to the locale's.
#include "platform/CodePage.h"

#include <string>

namespace testsupport {

class PinnedCodePage {
public:
    explicit PinnedCodePage(const std::string& name) { codepage::pin(name); }
    ~PinnedCodePage() { codepage::pin(""); }
    PinnedCodePage(const PinnedCodePage&) = delete;
    PinnedCodePage& operator=(const PinnedCodePage&) = delete;
};

} // namespace testsupport
