#pragma once
// A fresh item database in its own folder, and an outside world staged by the test.
#include "db/Record.h"
#include "db/quarnDatabase.h"
#include "items/ItemTransfer.h"
#include "platform/CodePage.h"
#include "support/DatabaseInFolder.h"
#include "support/StagedWorld.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The outside world as an import or export test stages it: the file questions answered
// with the test's files, messages and questions written down (UTF-8) instead of shown.
struct ImportWorld : labeltest::StagedWorld {
    std::string importFile;
    std::string exportFile;
    int filter = 0;     // the file dialog's filter in place
    bool answer = true; // to yes/no questions
    std::size_t choice = 0;
    bool realChoices = false; // choice questions go to the world below (a window test's dialog)
    std::vector<std::string> messages;
    std::vector<std::string> questions; // yes/no and choice questions, a choice's with its answers
    std::vector<std::string> opened;

    ImportWorld()
    {
        fileChoice = [this](const FileQuestion& question) {
            return FileAnswer{QString::fromStdString(question.save ? exportFile : importFile), filter};
        };
    }
    void showMessage(const std::string& text, QWidget*) override { messages.push_back(codepage::toUtf8(text)); }
    bool openDocument(const std::string& path) override
    {
        opened.push_back(codepage::toUtf8(path));
        return true;
    }
    bool askYesNo(const std::string& text, QWidget*) override
    {
        questions.push_back(codepage::toUtf8(text));
        return answer;
    }
    std::size_t askChoice(const std::string& text, const std::vector<std::string>& choices, QWidget* owner) override
    {
        if (realChoices)
            return StagedWorld::askChoice(text, choices, owner);
        std::string asked = codepage::toUtf8(text);
        for (std::size_t i = 0; i < choices.size(); ++i)
            asked += (i == 0 ? " " : " / ") + codepage::toUtf8(choices[i]);
        questions.push_back(asked);
        return choice;
    }
};

struct ItemRow {
    std::vector<std::string> cells; // barcode, string1..6 (UTF-8)
    int count;
    std::string remark;
    bool operator==(const ItemRow&) const = default;
};

class ItemDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = std::make_unique<quarnDatabase>(dbAllAccess, 1048576, 4194304, 65536, 1);
        ASSERT_TRUE(testsupport::openDatabaseIn(*db_, dir_.path()));
    }
    void TearDown() override { db_.reset(); }

    // Every item in the database's order, with its id.
    std::vector<std::pair<oid_t, ItemRow>> itemsWithIds(const char* query = "")
    {
        std::vector<std::pair<oid_t, ItemRow>> out;
        dbCursor<Record> c;
        if (c.select(query) > 0) {
            do {
                ItemRow row{{c->barcode, c->string1, c->string2, c->string3, c->string4, c->string5, c->string6},
                            c->count,
                            codepage::toUtf8(c->remark)};
                for (auto& text : row.cells)
                    text = codepage::toUtf8(text);
                out.emplace_back(c.currentId(), std::move(row));
            } while (c.next());
        }
        db_->commit();
        return out;
    }
    std::vector<ItemRow> items(const char* query = "")
    {
        std::vector<ItemRow> out;
        for (auto& [id, row] : itemsWithIds(query))
            out.push_back(std::move(row));
        return out;
    }

    void removeAllItems(const char* query = "")
    {
        dbCursor<Record> c(dbCursorForUpdate);
        if (c.select(query) > 0)
            while (!c.isEmpty())
                c.remove();
        db_->commit();
    }

    static std::string data(const std::string& name) { return std::string(TOLVANE_TEST_DATA) + "/items/" + name; }

    testsupport::TempDir dir_;
    std::unique_ptr<quarnDatabase> db_;
};
