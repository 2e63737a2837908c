/*
 * Turns a missing outside tool into a fatal test failure when CI is "true" and into a skip
 * otherwise, reported at the caller's file and line.
 */
#include "support/OutsideTools.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

bool onCi()
{
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts: an unset CI, "1" or "TRUE" all mean not CI.
    return ci && std::string(ci) == "true";
}

void reportMissing(const std::string& what, const char* file, int line)
{
    // Both messages carry `what`, so the skip names what to install just as the failure does.
    if (onCi())
        GTEST_MESSAGE_AT_(file, line, (what + " (needed by this test; under CI=true a missing tool fails it)").c_str(),
                          ::testing::TestPartResult::kFatalFailure);
    else
        GTEST_MESSAGE_AT_(file, line,
                          (what + " (needed by this test, which is skipped; under CI=true it fails)").c_str(),
                          ::testing::TestPartResult::kSkip);
}

} // namespace testsupport
