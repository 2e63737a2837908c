/*
 * Implements the query language's like and ilike for SQLite. A pattern is cut at each '%' into
 * pieces that are matched as plain bytes, with '_' standing for any one byte. The first piece must
 * sit at the start of the text, the last at its end, and the middle ones are placed left to right.
 * ilike folds ASCII capitals in both the pattern and the text before matching. The two SQL
 * functions keep one compiled pattern per statement as SQLite auxdata, so a bound pattern is
 * parsed only once.
 */
#include "db/dbLike.h"

#include <cstring>
#include <sqlite3.h>

namespace {

// The caller guarantees that at holds at least piece.size() bytes. With wildcards present, each
// '_' accepts any byte and every other byte must be equal.
bool pieceMatchesAt(const std::string& piece, bool wildcard, const char* at)
{
    if (!wildcard)
        return std::memcmp(piece.data(), at, piece.size()) == 0;
    for (std::size_t i = 0; i < piece.size(); ++i)
        if (piece[i] != '_' && piece[i] != at[i])
            return false;
    return true;
}

// Leftmost position in [from, limit) where the piece fits entirely, or npos.
std::size_t findPiece(const std::string& piece, bool wildcard, std::string_view text, std::size_t from,
                      std::size_t limit)
{
    // An empty piece, from "%%" or a pattern ending in '%', fits at once and uses no room.
    if (piece.empty())
        return from;
    if (limit < from || limit - from < piece.size())
        return std::string_view::npos;
    // Without '_' the piece is a literal byte run, so memmem finds its leftmost fit in one scan.
    if (!wildcard) {
        const void* hit = memmem(text.data() + from, limit - from, piece.data(), piece.size());
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
    }
    for (std::size_t pos = from; pos + piece.size() <= limit; ++pos)
        if (pieceMatchesAt(piece, true, text.data() + pos))
            return pos;
    return std::string_view::npos;
}

} // namespace

namespace {

void foldInPlace(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

} // namespace

std::string dbFoldAscii(std::string_view text)
{
    std::string out(text);
    foldInPlace(out);
    return out;
}

// folded is declared outside the if because pattern may view it for the rest of the constructor.
// With foldAscii false it stays empty and is never used.
dbLikePattern::dbLikePattern(std::string_view pattern, bool foldAscii) : foldAscii_(foldAscii)
{
    const std::string folded = foldAscii ? dbFoldAscii(pattern) : std::string();
    if (foldAscii)
        pattern = folded;
    std::string piece;
    for (char c : pattern) {
        if (c == '%') {
            hasPercent_ = true;
            pieces_.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    // The last piece is always pushed, even when empty. Cutting "ab%" therefore gives "ab" and "",
    // and pieces_ always holds at least one piece.
    pieces_.push_back(std::move(piece));
    for (const std::string& p : pieces_)
        pieceHasWildcard_.push_back(p.find('_') != std::string::npos);
}

bool dbLikePattern::matches(std::string_view text) const
{
    if (!foldAscii_)
        return matchesAsIs(text);
    // Barcodes are short: a folded copy costs less than folding inside every comparison.
    thread_local std::string folded;
    // The buffer is per thread and is reused, so calls on one thread stop allocating once it has
    // grown to the longest text.
    folded.assign(text);
    foldInPlace(folded);
    return matchesAsIs(folded);
}

bool dbLikePattern::matchesAsIs(std::string_view text) const
{
    const std::string& first = pieces_.front();
    // With no '%', the whole text must equal the one piece in length and bytes.
    if (!hasPercent_)
        return text.size() == first.size() && pieceMatchesAt(first, pieceHasWildcard_[0], text.data());

    const std::string& last = pieces_.back();
    // Requiring the room for both ends keeps the anchored first and last pieces from overlapping.
    // For example, "ab%ba" against "aba" fails here.
    if (text.size() < first.size() + last.size())
        return false;
    if (!pieceMatchesAt(first, pieceHasWildcard_.front(), text.data()))
        return false;
    std::size_t tailStart = text.size() - last.size();
    if (!pieceMatchesAt(last, pieceHasWildcard_.back(), text.data() + tailStart))
        return false;
    // Middle pieces: taking each at its leftmost fit leaves the most room for the rest.
    std::size_t pos = first.size();
    // Tracing "ab%c_%d" against "abxcyzd": "ab" sits at 0, "d" at 6, "c_" is searched in [2,6) and
    // fits at 3 ("cy"), so the match holds.
    for (std::size_t i = 1; i + 1 < pieces_.size(); ++i) {
        std::size_t at = findPiece(pieces_[i], pieceHasWildcard_[i], text, pos, tailStart);
        if (at == std::string_view::npos)
            return false;
        pos = at + pieces_[i].size();
    }
    return true;
}

namespace {

void deletePattern(void* p) { delete static_cast<dbLikePattern*>(p); }

template <bool Fold> void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A NULL text or pattern yields NULL, as SQL's own LIKE does.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // The length comes from sqlite3_value_bytes, so an embedded zero byte is matched and does not
    // end the text.
    std::string_view text(t ? t : "", sqlite3_value_bytes(argv[0]));
    // The pattern is nearly always a bound constant: compile it once per statement.
    if (auto* cached = static_cast<dbLikePattern*>(sqlite3_get_auxdata(ctx, 1))) {
        sqlite3_result_int(ctx, cached->matches(text));
        return;
    }
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    auto* pattern = new dbLikePattern(std::string_view(p ? p : "", sqlite3_value_bytes(argv[1])), Fold);
    sqlite3_result_int(ctx, pattern->matches(text));
    // SQLite owns it from here and may free it at once (for a pattern that varies).
    sqlite3_set_auxdata(ctx, 1, pattern, deletePattern);
}

} // namespace

bool dbRegisterLike(sqlite3* db)
{
    // SQLITE_DETERMINISTIC lets SQLite treat equal arguments as giving equal results.
    // SQLITE_INNOCUOUS allows the functions where the connection refuses functions that are not
    // marked innocuous.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(db, "tv_like", 2, flags, nullptr, likeFunction<false>, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "tv_ilike", 2, flags, nullptr, likeFunction<true>, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}
