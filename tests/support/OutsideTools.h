#pragma once
// A test that checks against something we did not write (zbarimg, ZXingReader, a CUPS
// scheduler, a font, a peer's program, ...) says so here before it starts. What is missing
// must not let the test pass: under CI=true the test fails, naming it; elsewhere it is
// skipped with the same message, which says what to install.
//
//     REQUIRE_TOOLS("zbarimg", "pdftoppm");              // programs on PATH
//     if (!cups.ok())
//         MISSING_TOOL("a private CUPS scheduler: " + cups.whyNot());
//
// Both return from the test body or SetUp() they are used in.
#include <string>

#include "support/TestSupport.h"

namespace testsupport {

// True when the tests run for CI (CI=true), where nothing may be skipped for a missing tool.
bool onCi();

// Fails the running test with `what` under CI (a fatal failure, so that a fixture's SetUp()
// stops the test), skips it with `what` elsewhere.
void reportMissing(const std::string& what, const char* file, int line);

} // namespace testsupport

#define MISSING_TOOL(what) return ::testsupport::reportMissing((what), __FILE__, __LINE__)

#define REQUIRE_TOOLS(...)                                                                                             \
    do {                                                                                                               \
        if (const std::string missingTool_ = ::testsupport::missingTool({__VA_ARGS__}); !missingTool_.empty())         \
            MISSING_TOOL(missingTool_ + " is not installed");                                                          \
    } while (0)
