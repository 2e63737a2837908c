// What only a shared server does: texts in UTF-8 for every station, saves checked against the
// row version, changes announced to the other stations, and a server that fails (stopped, a
// connection dropped mid-action, a password missing or wrong) named in a message while the
// action rolls back and the next one reconnects.
#include "DbFixture.h"

#include "platform/CodePage.h"
#include "support/PinnedCodePage.h"

#include <chrono>
#include <poll.h>
#include <thread>

namespace {

using Barcodes = std::vector<std::string>;

class ServerTest : public DbTest {
protected:
    // A second station on the same database; Record is attached to it while `work` runs.
    void asOtherStation(const std::function<void()>& work)
    {
        quarnDatabase other(dbAllAccess, 1048576, 4194304, 65536, 1);
        ASSERT_TRUE(other.open("Tolvane", location_.c_str())) << other.openError();
        work();
        other.commit();
        for (dbTableDescriptor* table : dbTableDescriptor::registry())
            table->attach(db_.get());
    }

    std::string databaseName() const { return location_.substr(location_.rfind('/') + 1); }

    // The message of the dbException an action raises, with its class.
    template <class Action> std::pair<int, std::string> failureOf(Action&& action)
    {
        try {
            action();
        } catch (const dbException& e) {
            return {e.getErrCode(), e.getMsg()};
        }
        return {0, "no exception"};
    }
};

TEST_P(ServerTest, TextsAreUtf8ForEveryoneAndABig5DesktopConvertsThem)
{
    {
        testsupport::PinnedCodePage big5("BIG5");
        add(codepage::fromUtf8("條碼").c_str(), codepage::fromUtf8("你好").c_str());
        db_->commit();
        EXPECT_EQ(barcodes(("string1 like '%" + codepage::fromUtf8("好") + "'").c_str()),
                  Barcodes{codepage::fromUtf8("條碼")});
        // A byte that is no Big5 character cannot be stored: refused, nothing written.
        const auto [code, message] = failureOf([&] { add("\xff\xff"); });
        EXPECT_EQ(code, dbQueryError);
        EXPECT_NE(codepage::toUtf8(message).find("無法存到資料庫伺服器"), std::string::npos) << message;
        db_->rollback();
    }
    EXPECT_EQ(outside("SELECT barcode, string1 FROM \"Record\""), "條碼|你好\n");
    EXPECT_EQ(outside("SELECT octet_length(string1) FROM \"Record\""), "6\n"); // UTF-8, not Big5
    EXPECT_EQ(barcodes("string1 like '%好'"), Barcodes{"條碼"});
}

TEST_P(ServerTest, ASaveOverAnotherStationsChangeIsRefusedAndWritesNothing)
{
    const oid_t id = add("SHARED", "first");
    db_->commit();
    dbCursor<Record> mine(dbCursorForUpdate);
    mine.at(id);
    const dbRowVersion seen = mine.currentVersion();
    db_->commit();

    asOtherStation([&] {
        dbCursor<Record> theirs(dbCursorForUpdate);
        theirs.at(id);
        EXPECT_EQ(theirs.currentVersion(), seen);
        theirs->string1 = "theirs";
        theirs.update();
        EXPECT_EQ(theirs.currentVersion(), seen + 1);
    });

    mine->string1 = "mine";
    const auto [code, message] = failureOf([&] { mine.update(); });
    EXPECT_EQ(code, dbUpdateConflict) << message;
    db_->rollback();
    EXPECT_EQ(outside("SELECT string1, \"rowVersion\" FROM \"Record\""), "theirs|" + std::to_string(seen + 1) + "\n");

    // Read again, the save goes through.
    mine.at(id);
    mine->string1 = "mine";
    mine.update();
    db_->commit();
    EXPECT_EQ(outside("SELECT string1 FROM \"Record\""), "mine\n");
}

TEST_P(ServerTest, AnotherStationsCommitIsAnnouncedAndOnesOwnIsNot)
{
    const int socket = db_->changeNoticeSocket();
    ASSERT_GE(socket, 0);
    db_->takeChangeNotice();
    add("OWN");
    db_->commit();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(db_->takeChangeNotice());

    asOtherStation([] { insert(Record{}); });
    pollfd readable{socket, POLLIN, 0};
    ASSERT_EQ(::poll(&readable, 1, 2000), 1) << "no notice within 2 s";
    EXPECT_TRUE(db_->takeChangeNotice());
    EXPECT_FALSE(db_->takeChangeNotice());
    // A station that only read announces nothing.
    asOtherStation([] { selectedBarcodes(""); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(db_->takeChangeNotice());
}

TEST_P(ServerTest, AFailingServerIsNamedTheActionRollsBackAndTheNextOneReconnects)
{
    testsupport::PostgresServer& server = testsupport::postgresServer();
    const std::string name = "127.0.0.1:" + std::to_string(server.port()) + "/" + databaseName();
    add("KEPT");
    db_->commit();

    // A connection dropped in the middle of an action: what it did is gone.
    add("HALF");
    ASSERT_EQ(outside("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = "
                      "'tolvane' AND datname = current_database()"),
              "1\n");
    auto [code, message] = failureOf([&] { add("AFTER"); });
    EXPECT_EQ(code, dbConnectionError);
    EXPECT_NE(codepage::toUtf8(message).find("與資料庫伺服器 postgresql://tolvane@" + name + " 的連線中斷了"),
              std::string::npos)
        << message;
    db_->rollback();
    EXPECT_EQ(barcodes(""), Barcodes{"KEPT"}); // reconnected by the next action

    // The server stopped: every action fails naming it, until it is back.
    server.stop();
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::tie(code, message) = failureOf([&] { barcodes(""); });
        EXPECT_EQ(code, dbConnectionError);
        EXPECT_NE(codepage::toUtf8(message).find(name), std::string::npos) << message;
        db_->rollback();
    }
    ASSERT_TRUE(server.restart()) << server.whyNot();
    add("BACK");
    db_->commit();
    EXPECT_EQ(barcodes(""), (Barcodes{"KEPT", "BACK"}));

    // Restarted while the station was idle: its next action just works, and what other
    // stations may have announced meanwhile counts as announced.
    server.stop();
    ASSERT_TRUE(server.restart()) << server.whyNot();
    db_->takeChangeNotice();
    add("IDLE");
    db_->commit();
    EXPECT_EQ(barcodes(""), (Barcodes{"KEPT", "BACK", "IDLE"}));
    EXPECT_TRUE(db_->takeChangeNotice());
    EXPECT_GE(db_->changeNoticeSocket(), 0);
}

TEST_P(ServerTest, PasswordsComeFromThePasswordFileOrPGPASSWORDAndARefusalSaysSo)
{
    testsupport::PostgresServer& server = testsupport::postgresServer();
    const std::string passFile = server.passwordFile();
    auto opens = [&](std::string& why) {
        quarnDatabase station(dbReadOnly, 1048576, 4194304, 65536, 1);
        const bool open = station.open("Tolvane", location_.c_str());
        why = codepage::toUtf8(station.openError());
        return open;
    };
    std::string why;
    EXPECT_TRUE(opens(why)) << why; // from PGPASSFILE

    testsupport::TempDir home;
    ::setenv("PGPASSFILE", home.file("none").c_str(), 1);
    EXPECT_FALSE(opens(why));
    EXPECT_NE(why.find("無法連線到資料庫伺服器 " + location_ + ". 伺服器要求密碼"), std::string::npos) << why;
    ::setenv("PGPASSWORD", "wrong", 1);
    EXPECT_FALSE(opens(why));
    EXPECT_NE(why.find("password authentication failed"), std::string::npos) << why;
    ::setenv("PGPASSWORD", testsupport::PostgresServer::kPassword, 1);
    EXPECT_TRUE(opens(why)) << why;
    ::unsetenv("PGPASSWORD");
    ::setenv("PGPASSFILE", passFile.c_str(), 1);
    // Nothing listens there: refused at once, named.
    quarnDatabase nowhere(dbAllAccess, 1048576, 4194304, 65536, 1);
    EXPECT_FALSE(nowhere.open("Tolvane", "postgresql://tolvane@127.0.0.1:1/shop"));
    EXPECT_NE(
        codepage::toUtf8(nowhere.openError()).find("無法連線到資料庫伺服器 postgresql://tolvane@127.0.0.1:1/shop"),
        std::string::npos)
        << nowhere.openError();
}

TEST_P(ServerTest, ADatabaseThatIsNotUtf8IsRefused)
{
    testsupport::PostgresServer& server = testsupport::postgresServer();
    ASSERT_EQ(server.psql(databaseName(), "CREATE DATABASE latin1 TEMPLATE template0 ENCODING 'SQL_ASCII'").output, "");
    quarnDatabase latin1(dbAllAccess, 1048576, 4194304, 65536, 1);
    EXPECT_FALSE(latin1.open("Tolvane", server.uri("latin1").c_str()));
    EXPECT_NE(codepage::toUtf8(latin1.openError()).find("不是 UTF-8 編碼"), std::string::npos) << latin1.openError();
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, testing::Values(StoreKind::server), storeName);

} // namespace

TEST(DbLocation, ServersAreKeptAndShownWithoutAPassword)
{
    const struct {
        const char* location;
        const char* kept;
    } cases[] = {
        {"postgresql://clerk:s3cret@shop.example:5433/items", "postgresql://clerk@shop.example:5433/items"},
        {"postgres://clerk@10.0.0.5/items", "postgres://clerk@10.0.0.5/items"},
        {"postgresql://clerk:p@ss@host/items", "postgresql://clerk@host/items"},
        {"postgresql://host/items?password=x&sslmode=require", "postgresql://host/items?sslmode=require"},
        {"postgresql://host/items?sslmode=require&password=x", "postgresql://host/items?sslmode=require"},
        {"postgresql://:only@host/items?password=", "postgresql://host/items"},
        {"Tolvane.mem", "Tolvane.mem"},
        {"/srv/shop:1@2.mem", "/srv/shop:1@2.mem"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dbLocationWithoutPassword(c.location), c.kept) << c.location;
}
