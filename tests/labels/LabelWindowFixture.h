#pragma once
// The label window's tests over a database of their own in a fresh folder, which can be closed
// and opened again like a restart, read back by sqlite3 itself; the printer list is the
// test's.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "db/quarnDatabase.h"
#include "platform/qt/Printers.h"
#include "support/DatabaseInFolder.h"
#include "support/StagedWorld.h"
#include "support/TestSupport.h"

namespace labelwindowtest {

using testsupport::runCommand;
using testsupport::TempDir;

// A database in a fresh folder that can be closed and opened again like a restart.
class LabelWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.emplace();
        world->printerList = [this] { return printers; };
        open();
    }
    void TearDown() override
    {
        db.reset();
        world.reset();
    }
    void open()
    {
        db = std::make_unique<quarnDatabase>(dbAllAccess, 1048576, 4194304, 65536, 1);
        ASSERT_TRUE(testsupport::openDatabaseIn(*db, dir.path()));
    }
    void restart()
    {
        db.reset();
        open();
    }
    std::string file() const { return dir.file("Tolvane.mem"); }
    // What sqlite3 itself reads from the stored row.
    std::string stored(const std::string& columns) const
    {
        return runCommand("sqlite3 -separator '|' '" + file() + "' \"SELECT " + columns + " FROM Barcode5Setup\"")
            .output;
    }

    TempDir dir;
    std::unique_ptr<quarnDatabase> db;
    PrinterList printers{{"Office", "Labels", "PDF"}, 1};
    std::optional<labeltest::StagedWorld> world;
};

} // namespace labelwindowtest
