#include "db/dbCopy.h"

#include "db/dbEngineImpl.h"

#include <memory>

std::vector<dbCopiedTable> dbCopyDatabase(dbDatabase& from, dbDatabase& to, bool replace)
{
    if (!from.isOpen() || !to.isOpen())
        throw dbException();
    dbStore& source = *from.impl()->store;
    dbStore& target = *to.impl()->store;
    const auto& tables = dbTableDescriptor::registry();
    std::vector<dbCopiedTable> copied;
    try {
        target.beginWrite();
        dbCopyRefused refused;
        for (const dbTableDescriptor* table : tables) {
            std::vector<oid_t> held;
            std::string reason;
            target.selectIds(*table, "", held, reason);
            if (!held.empty())
                refused.held.push_back({table->name(), held.size()});
        }
        // Refused, not failed: nothing is wrong with either database.
        if (!refused.held.empty() && !replace)
            throw refused;
        for (const dbTableDescriptor* table : tables)
            target.removeAll(*table);
        source.beginRead();
        for (const dbTableDescriptor* table : tables) {
            const auto& ops = table->ops();
            std::unique_ptr<void, void (*)(void*)> record(ops.create(), ops.destroy);
            dbCopiedTable done{table->name()};
            std::string reason;
            source.select(
                *table, "",
                [&](const dbStoredRow& row) {
                    dbFillRecord(*table, row, record.get());
                    target.insertWithId(*table, row.id(), record.get());
                    ++done.rows;
                },
                reason);
            copied.push_back(done);
        }
        source.commit();
        target.commit();
    } catch (...) {
        source.rollback();
        target.rollback();
        throw;
    }
    return copied;
}
