#pragma once
// The query language's `like` on bytes: '%' matches any run of bytes, '_' exactly one
// byte; every other byte matches itself (case and multi-byte characters are not special).
// Its `ilike` differs in one thing: an ASCII letter matches either case.
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

class dbLikePattern {
public:
    explicit dbLikePattern(std::string_view pattern, bool foldAscii = false);
    bool matches(std::string_view text) const;

private:
    bool matchesAsIs(std::string_view text) const;

    bool foldAscii_;
    // The pattern cut at each '%': the first piece is anchored at the start, the last at
    // the end (unless the pattern ends with '%'), the middle ones float left to right.
    std::vector<std::string> pieces_;
    std::vector<bool> pieceHasWildcard_;
    bool hasPercent_ = false;
};

// The text with its ASCII capitals made small; every other byte as it is.
std::string dbFoldAscii(std::string_view text);

// Registers tv_like(text, pattern) and tv_ilike(text, pattern) on a connection; false when
// SQLite refuses.
bool dbRegisterLike(sqlite3* db);
