#include "db/quarnDatabase.h"

#include "platform/CodePage.h"
#include "platform/DriveType.h"

#include <clocale>
#include <cstdio>
#include <filesystem>

quarnDatabase database(dbAllAccess, 1048576, 4194304, 65536, 1);

quarnDatabase::quarnDatabase(dbAccessType type, std::size_t initSize, std::size_t extensionQuantum,
                             std::size_t initIndexSize, int nThreads)
    : dbDatabase(type, initSize, extensionQuantum, initIndexSize, nThreads)
{
}

quarnDatabase::~quarnDatabase() = default;

bool quarnDatabase::open(const char* name, const char* fileName, long waitLockTimeout, unsigned commitDelay)
{
    std::setlocale(LC_ALL, "");
    const bool server = dbIsServerLocation(fileName ? fileName : "");
    if (rootPath.empty()) {
        std::error_code ec;
        std::filesystem::path here = std::filesystem::current_path(ec);
        if (ec) {
            std::fprintf(stderr, "%s%s: %s (%s)\n", codepage::msg("無法開啟資料庫 ").c_str(), name ? name : "",
                         codepage::msg("沒有目前的資料夾").c_str(), ec.message().c_str());
            return false;
        }
        // A file named elsewhere lies in its own folder, which must be fit to hold it. A server's
        // database has none: the folder worked in keeps what lies beside it (the help pages).
        if (fileName && !server)
            here = std::filesystem::weakly_canonical(std::filesystem::absolute(fileName, ec), ec).parent_path();
        if (!server && !drivetype::allowsDatabase(drivetype::probe(here.string())))
            return false;
        rootPath = here.string();
        while (rootPath.size() > 1 && rootPath.back() == '/')
            rootPath.pop_back();
    }
    std::string file = fileName ? std::string(fileName) : std::string(name ? name : "") + ".mem";
    return dbDatabase::open(name, file.c_str(), waitLockTimeout, commitDelay);
}
