#pragma once
// The body of every test program's main: tests run in an empty folder of their own, with an
// application object of type App so that widgets, fonts and painting work headless.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

template <class App> int runAllTests(int argc, char** argv)
{
    if (const int copy = rerunInOwnFolder(argv); copy >= 0)
        return copy;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    App app(argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace testsupport
