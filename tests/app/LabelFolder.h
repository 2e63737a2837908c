#pragma once
// A folder holding the program's database, for tests that run the real program in it
// without a display.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/Record.h"
#include "db/quarnDatabase.h"
#include "labels/PrinterCalibration.h"
#include "support/DatabaseInFolder.h"
#include "support/PrintTestSupport.h"
#include "support/TestSupport.h"

namespace programtest {

// A folder with the program's database: the layout as a new window stores it (A4, 3 x 10,
// Code 128) and the items added. The database is open only while it is being changed.
class LabelFolder {
public:
    LabelFolder()
    {
        change([](quarnDatabase&) {
            TBarcode5Form window;
            obtainSetup(window);
        });
    }

    const std::string& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }

    void editLayout(const std::function<void(Barcode5Setup&)>& edit)
    {
        change([&](quarnDatabase& db) {
            printtest::updateStoredRow(edit);
            db.commit();
        });
    }

    void addItem(const std::string& barcode, const std::string& string1, int count)
    {
        change([&](quarnDatabase& db) {
            Record r;
            r.barcode = barcode.c_str();
            r.string1 = string1.c_str();
            r.count = static_cast<std::int16_t>(count);
            insert(r);
            db.commit();
        });
    }

    void storeCalibration(const std::string& printer, const PageCalibration& calibration)
    {
        change([&](quarnDatabase& db) {
            ::storeCalibration(printer, calibration);
            db.commit();
        });
    }

    // `tolvane print ARGS` in the folder without a display; standard error joins the output.
    testsupport::CommandResult print(const std::string& args, const std::string& environment = {}) const
    {
        return run("print " + args, environment);
    }

    // `tolvane ARGS` in the folder without a display; standard error joins the output unless
    // the arguments send it elsewhere.
    testsupport::CommandResult run(const std::string& args, const std::string& environment = {}) const
    {
        return runIn(path(), args, environment);
    }

    static testsupport::CommandResult runIn(const std::string& folder, const std::string& args,
                                            const std::string& environment = {})
    {
        return testsupport::runCommand("cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                       environment + " " TOLVANE_EXE " " + args + " 2>&1");
    }

private:
    void change(const std::function<void(quarnDatabase&)>& work)
    {
        {
            quarnDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
            ASSERT_TRUE(testsupport::openDatabaseIn(db, dir_.path()));
            work(db);
        }
        // Tests of this program that use the program's own database find it again.
        for (dbTableDescriptor* table : dbTableDescriptor::registry())
            table->attach(database.isOpen() ? &database : nullptr);
    }

    testsupport::TempDir dir_;
};

} // namespace programtest
