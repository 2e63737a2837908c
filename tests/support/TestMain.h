#pragma once
// The body of every test program's main: tests run in the test world (support/TestWorld.h),
// in an empty folder of their own, with an application object of type App so that widgets,
// fonts and painting work headless.
#include "support/TestSupport.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace testsupport {

template <class App> int runAllTests(int argc, char** argv)
{
    enterTestWorld();
    if (const int copy = rerunInOwnFolder(argv); copy >= 0)
        return copy;
    ::testing::InitGoogleTest(&argc, argv);
    App app(argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace testsupport
