#pragma once
// Compiles a text of the query language into the WHERE/ORDER BY parts of a parameterized
// statement of SQLite or PostgreSQL. Field names come from the table declaration, every
// literal becomes a bound parameter, so no typed text ever reaches the SQL. Both give the
// same selection in the same order: texts match and compare as bytes.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

class dbTableDescriptor;

// A text literal (active code page). foldAscii: it stands where ASCII letters match either
// case, and PostgreSQL receives it with its capitals made small (after its conversion to
// UTF-8, so that no byte of a character is changed).
struct dbQueryText {
    std::string bytes;
    bool foldAscii = false;
    bool operator==(const dbQueryText&) const = default;
};

using dbQueryParam = std::variant<dbQueryText, std::int64_t, double>;

// SQLite: parameters ?1, ?2 ...; rows by rowid; like is tv_like and tv_ilike (dbLike.h).
// PostgreSQL: parameters $1, $2 ... (texts as bytea of their UTF-8 bytes); rows by "id";
// texts are matched and compared as their UTF-8 bytes and ordered COLLATE "C".
enum class dbDialect { sqlite, postgres };

struct dbCompiledQuery {
    std::string where;   // empty: every record
    std::string orderBy; // never empty: ends with the row id, so ties keep insertion order
    std::vector<dbQueryParam> params;
};

class dbCompileError : public std::runtime_error {
public:
    dbCompileError(const std::string& msg, std::size_t pos)
        : std::runtime_error(msg + " at position " + std::to_string(pos)), pos_(pos)
    {
    }
    std::size_t position() const { return pos_; }

private:
    std::size_t pos_;
};

// Throws dbCompileError when the text does not compile.
dbCompiledQuery dbCompileQuery(const std::string& text, const dbTableDescriptor& table,
                               dbDialect dialect = dbDialect::sqlite);

// "name" with embedded quotes doubled, for identifiers taken from declarations.
std::string dbQuoteIdentifier(const std::string& name);
