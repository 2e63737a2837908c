#include "app/TApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The application tests run under the program's own application object, so that an exception
// leaving a handler meets the default error report as it does in the program.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
