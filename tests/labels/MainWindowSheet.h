#pragma once
// The real main window over the label window's initial sheet, for tests that print from it.
#include "support/MainWindowFixture.h"
#include "support/PrintTestSupport.h"

class MainWindowSheetTest : public mainwindowtest::MainWindowTest {
protected:
    // Derived fixtures go on only when !IsSkipped().
    void SetUp() override
    {
        // The main window opens the database itself, once per process.
        if (database.isOpen() && !mainwindowtest::mainWindowStarted())
            GTEST_SKIP() << "the database is already open in this process: run this test on its own";
        MainWindowTest::SetUp();
        printtest::storeInitialSheet();
    }
};
