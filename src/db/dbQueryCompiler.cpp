#include "db/dbQueryCompiler.h"

#include "db/dbEngine.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <strings.h>

// Embedded double quotes are doubled, so a"b becomes "a""b". A field name can then never end the
// identifier early.
std::string dbQuoteIdentifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

namespace {

// A text of any nesting must neither exhaust this parser's stack nor give SQLite a statement
// it refuses: its parser holds about 100 symbols (a few per nesting level here) and an
// expression tree at most 1000 levels (one per joined condition).
constexpr int kMaxNesting = 12;
// One term is one predicate or one ordering field, counted by countTerm.
constexpr std::size_t kMaxTerms = 250;

enum class Tok { end, ident, text, integer, real, op, lparen, rparen, comma };

struct Token {
    Tok kind = Tok::end;
    std::string value; // identifier, unquoted text, number or operator
    std::size_t pos = 0;
};

// Returns one token per next() call. It holds a reference to the query text, so that text must
// outlive the lexer.
class Lexer {
public:
    explicit Lexer(const std::string& s) : s_(s) {}

    Token next()
    {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_])))
            ++i_;
        Token t;
        t.pos = i_;
        // At the end of the text, an end token is returned whose pos is the text's length.
        if (i_ >= s_.size())
            return t;
        unsigned char c = static_cast<unsigned char>(s_[i_]);
        // Keywords such as and, or, not and order also arrive here as identifiers. The parser
        // tells them apart by atKeyword.
        if (std::isalpha(c) || c == '_') {
            std::size_t b = i_;
            while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
                ++i_;
            t.kind = Tok::ident;
            t.value = s_.substr(b, i_ - b);
            return t;
        }
        // Inside quotes, '' stands for one quote: 'it''s' gives it's. An unterminated literal is
        // reported at its opening quote.
        if (c == '\'') {
            ++i_;
            for (;;) {
                if (i_ >= s_.size())
                    throw dbCompileError("unterminated text literal", t.pos);
                if (s_[i_] == '\'') {
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
                        t.value += '\'';
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                t.value += s_[i_++];
            }
            t.kind = Tok::text;
            return t;
        }
        // A '-' starts a number only when a digit follows it. A lone '-' is an unexpected
        // character.
        if (std::isdigit(c) ||
            (c == '-' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))) {
            std::size_t b = i_++;
            bool real = false;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])))
                ++i_;
            if (i_ < s_.size() && s_[i_] == '.') {
                real = true;
                ++i_;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])))
                    ++i_;
            }
            // The exponent is taken only when digits follow 'e', optionally after a sign. So "2e"
            // lexes as the integer 2 followed by the identifier e.
            if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
                std::size_t e = i_ + 1;
                if (e < s_.size() && (s_[e] == '+' || s_[e] == '-'))
                    ++e;
                if (e < s_.size() && std::isdigit(static_cast<unsigned char>(s_[e]))) {
                    real = true;
                    i_ = e;
                    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])))
                        ++i_;
                }
            }
            t.kind = real ? Tok::real : Tok::integer;
            t.value = s_.substr(b, i_ - b);
            return t;
        }
        switch (c) {
        case '(':
            ++i_;
            t.kind = Tok::lparen;
            return t;
        case ')':
            ++i_;
            t.kind = Tok::rparen;
            return t;
        case ',':
            ++i_;
            t.kind = Tok::comma;
            return t;
        case '=':
            ++i_;
            t.kind = Tok::op;
            t.value = "=";
            return t;
        case '<':
        case '>':
        // Forms the two-character operators <=, >=, <> and != here. != is rewritten to <>. A lone
        // '!' is no operator and ends up as an unexpected character.
        case '!': {
            std::string op(1, static_cast<char>(c));
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '=' || (c == '<' && s_[i_] == '>'))) {
                op += s_[i_];
                ++i_;
            }
            if (op == "!")
                break;
            t.kind = Tok::op;
            t.value = op == "!=" ? "<>" : op;
            return t;
        }
        default: break;
        }
        throw dbCompileError("unexpected character", t.pos);
    }

private:
    const std::string& s_;
    std::size_t i_ = 0;
};

enum class Kind { text, number, bytes };

// A field or a literal (a parameter) on one side of a condition.
struct Operand {
    Kind kind;
    const dbFieldDescriptor* field = nullptr; // none: the parameter
    std::size_t param = 0;                    // 1-based
    bool isBool = false;                      // a boolean field or literal, usable alone as a condition
};

// A recursive descent runs expression, conjunction, negation, predicate and operand in turn. It
// builds SQL text and moves every literal into out_.params. The constructor reads the first token,
// so tok_ always holds the next unread token.
class Parser {
public:
    Parser(const std::string& text, const dbTableDescriptor& table, dbDialect dialect)
        : lex_(text), table_(table), pg_(dialect == dbDialect::postgres)
    {
        advance();
    }

    dbCompiledQuery run()
    {
        // An empty text, or one starting with "order", leaves where unset, which selects every
        // record.
        if (!(atKeyword("order") || tok_.kind == Tok::end))
            out_.where = expression();
        if (atKeyword("order")) {
            advance();
            expectKeyword("by");
            orderList();
        } else {
            // Without "order by", records come in identifier order.
            out_.orderBy = idColumn();
        }
        if (tok_.kind != Tok::end)
            throw dbCompileError("unexpected text after the query", tok_.pos);
        return std::move(out_);
    }

private:
    void advance() { tok_ = lex_.next(); }

    bool atKeyword(const char* kw) const { return tok_.kind == Tok::ident && strcasecmp(tok_.value.c_str(), kw) == 0; }

    void expectKeyword(const char* kw)
    {
        if (!atKeyword(kw))
            throw dbCompileError(std::string("'") + kw + "' expected", tok_.pos);
        advance();
    }

    // Conditions joined by "or"; AND binds tighter in SQL, so its terms need no parentheses.
    // joined tells whether the result is more than one condition.
    std::string expression(bool* joined = nullptr)
    {
        bool any = false;
        std::string sql = conjunction(any);
        // Later conjunctions need not report joining: a second operand already makes the result
        // joined.
        while (atKeyword("or")) {
            advance();
            bool ignored = false;
            sql += " OR " + conjunction(ignored);
            any = true;
        }
        if (joined)
            *joined = any;
        return sql;
    }

    std::string conjunction(bool& joined)
    {
        std::string sql = negation();
        while (atKeyword("and")) {
            advance();
            sql += " AND " + negation();
            joined = true;
        }
        return sql;
    }

    std::string negation()
    {
        // Each "not" takes one nesting level, so "not not x" uses two levels against kMaxNesting.
        if (atKeyword("not")) {
            NestingLevel level(*this);
            advance();
            return "NOT " + negation();
        }
        return predicate();
    }

    // A condition that stays one operand wherever it is placed.
    std::string predicate()
    {
        if (tok_.kind == Tok::lparen) {
            NestingLevel level(*this);
            advance();
            bool joined = false;
            std::string sql = expression(&joined);
            if (tok_.kind != Tok::rparen)
                throw dbCompileError("')' expected", tok_.pos);
            advance();
            // A single inner condition is already one operand, so only joined ones get
            // parentheses. For example, "(a = 1)" stays ("a" = ?1).
            return joined ? "(" + sql + ")" : sql;
        }
        std::size_t at = tok_.pos;
        countTerm(at);
        Operand left = operand();
        bool negated = false;
        // A "not" after an operand is only accepted as part of "not like" or "not ilike".
        if (atKeyword("not")) {
            advance();
            negated = true;
            if (!atKeyword("like") && !atKeyword("ilike"))
                throw dbCompileError("'like' expected", tok_.pos);
        }
        if (atKeyword("like") || atKeyword("ilike")) {
            const bool fold = atKeyword("ilike");
            advance();
            std::size_t rightAt = tok_.pos;
            Operand right = operand();
            if (left.kind != Kind::text || right.kind != Kind::text)
                throw dbCompileError("like needs texts", left.kind != Kind::text ? at : rightAt);
            std::string sql = likeSql(left, right, fold);
            return negated ? "(NOT " + sql + ")" : sql;
        }
        if (tok_.kind == Tok::op) {
            std::string op = tok_.value;
            advance();
            std::size_t rightAt = tok_.pos;
            Operand right = operand();
            // Byte arrays are rejected before the kind check, so comparing one with a text reports
            // the byte array.
            if (left.kind == Kind::bytes || right.kind == Kind::bytes)
                throw dbCompileError("byte arrays cannot be compared", left.kind == Kind::bytes ? at : rightAt);
            if (left.kind != right.kind)
                throw dbCompileError("a text is compared with a number", rightAt);
            if (left.kind == Kind::text)
                return "(" + textSql(left, false) + " " + op + " " + textSql(right, false) + ")";
            return "(" + valueSql(left) + " " + op + " " + valueSql(right) + ")";
        }
        // A boolean on its own, field or literal, becomes a test against zero. For example, flag
        // gives ("flag" <> 0).
        if (left.isBool)
            return "(" + valueSql(left) + " <> 0)";
        throw dbCompileError("condition expected", at);
    }

    // Every parenthesis and "not" opens one level, for the life of the object.
    class NestingLevel {
    public:
        // The level is released by the destructor, also when a compile error unwinds past it.
        explicit NestingLevel(Parser& p) : p_(p)
        {
            if (p_.nesting_ == kMaxNesting)
                throw dbCompileError("conditions nested too deeply", p_.tok_.pos);
            ++p_.nesting_;
        }
        ~NestingLevel() { --p_.nesting_; }
        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;

    private:
        Parser& p_;
    };

    // Conditions and ordering fields.
    void countTerm(std::size_t at)
    {
        // Predicates and order-by fields share one count.
        if (++terms_ > kMaxTerms)
            throw dbCompileError("too many conditions", at);
    }

    Operand operand()
    {
        Token t = tok_;
        switch (t.kind) {
        case Tok::text: advance(); return parameter(dbQueryText{t.value}, Kind::text);
        case Tok::integer: {
            advance();
            // errno is cleared first because strtoll only sets it on failure. A value like
            // 9223372036854775808 gives ERANGE.
            errno = 0;
            long long v = std::strtoll(t.value.c_str(), nullptr, 10);
            if (errno == ERANGE)
                throw dbCompileError("number out of range", t.pos);
            return parameter(static_cast<std::int64_t>(v), Kind::number);
        }
        case Tok::real: {
            advance();
            // Not strtod: the program runs in the user's locale, whose decimal point may be a comma.
            double v = 0;
            const auto [end, error] = std::from_chars(t.value.data(), t.value.data() + t.value.size(), v);
            if (error == std::errc::result_out_of_range)
                throw dbCompileError("number out of range", t.pos);
            return parameter(v, Kind::number);
        }
        case Tok::ident: {
            // true and false are matched case-insensitively and become the numbers 1 and 0,
            // flagged as booleans.
            if (atKeyword("true") || atKeyword("false")) {
                advance();
                Operand o =
                    parameter(static_cast<std::int64_t>(strcasecmp(t.value.c_str(), "true") == 0), Kind::number);
                o.isBool = true;
                return o;
            }
            // Field names are matched case-sensitively, unlike keywords.
            const dbFieldDescriptor* f = field(t);
            advance();
            Operand o{Kind::number, f};
            if (f->type() == dbFieldDescriptor::tpString)
                o.kind = Kind::text;
            else if (f->type() == dbFieldDescriptor::tpArrayOfByte)
                o.kind = Kind::bytes;
            o.isBool = f->type() == dbFieldDescriptor::tpBool;
            return o;
        }
        default: throw dbCompileError("field or value expected", t.pos);
        }
    }

    // Parameters are numbered in the order they are met, starting at 1. For "a = 'x' and b > 2",
    // params holds 'x' and 2, and the SQL refers to them as ?1 and ?2, or $1 and $2 on PostgreSQL.
    template <class T> Operand parameter(T value, Kind kind)
    {
        out_.params.emplace_back(std::in_place_type<T>, std::move(value));
        Operand o{kind};
        o.param = out_.params.size();
        return o;
    }

    std::string parameterSql(const Operand& o) const { return (pg_ ? "$" : "?") + std::to_string(o.param); }

    // A number or boolean as SQL.
    std::string valueSql(const Operand& o) const
    {
        if (!o.field)
            return parameterSql(o);
        const std::string name = dbQuoteIdentifier(o.field->name());
        // On PostgreSQL a boolean column is cast to int, so it compares with the numeric
        // parameters 0 and 1.
        return pg_ && o.isBool ? "(" + name + "::int)" : name;
    }

    // A text as SQL that compares as bytes; fold: with its ASCII capitals made small.
    std::string textSql(const Operand& o, bool fold)
    {
        // A literal cannot be folded in the SQL here, so folding is recorded on the parameter
        // itself through its foldAscii flag.
        if (!o.field) {
            if (fold)
                std::get<dbQueryText>(out_.params[o.param - 1]).foldAscii = true;
            return parameterSql(o);
        }
        const std::string name = dbQuoteIdentifier(o.field->name());
        // SQLite compares text bytewise by default, so the column name alone suffices. PostgreSQL
        // compares the UTF-8 bytes through convert_to instead.
        if (!pg_)
            return name;
        // Under the "C" collation lower() changes ASCII letters only.
        return fold ? "convert_to(lower(" + name + " COLLATE \"C\"), 'UTF8')" : "convert_to(" + name + ", 'UTF8')";
    }

    std::string likeSql(const Operand& text, const Operand& pattern, bool fold)
    {
        // The SQLite functions fold by themselves, so neither argument is folded in SQL. On
        // PostgreSQL both sides are folded for ilike.
        if (!pg_)
            return std::string(fold ? "tv_ilike(" : "tv_like(") + textSql(text, false) + ", " +
                   textSql(pattern, false) + ")";
        // bytea's like works on bytes; an empty ESCAPE leaves '\\' an ordinary byte.
        return "(" + textSql(text, fold) + " LIKE " + textSql(pattern, fold) + " ESCAPE ''::bytea)";
    }

    // The row identifier column: SQLite's rowid, PostgreSQL's "id".
    std::string idColumn() const { return pg_ ? "\"id\"" : "rowid"; }

    const dbFieldDescriptor* field(const Token& t) const
    {
        for (const dbFieldDescriptor& f : table_.fields())
            if (f.name() == t.value)
                return &f;
        throw dbCompileError("no field '" + t.value + "' in table " + table_.name(), t.pos);
    }

    // Each listed field is appended, and the identifier column closes the list as a final
    // tie-break. For example, "order by name desc, qty" gives "name" DESC, "qty", rowid on SQLite.
    // On PostgreSQL, text fields use the "C" collation so they sort as bytes.
    void orderList()
    {
        for (;;) {
            if (tok_.kind != Tok::ident)
                throw dbCompileError("field expected", tok_.pos);
            countTerm(tok_.pos);
            const dbFieldDescriptor* f = field(tok_);
            if (f->type() == dbFieldDescriptor::tpArrayOfByte)
                throw dbCompileError("cannot order by a byte array", tok_.pos);
            advance();
            std::string item = dbQuoteIdentifier(f->name());
            if (pg_ && f->type() == dbFieldDescriptor::tpString)
                item += " COLLATE \"C\"";
            if (atKeyword("desc")) {
                advance();
                item += " DESC";
            } else if (atKeyword("asc")) {
                advance();
            }
            out_.orderBy += item + ", ";
            if (tok_.kind != Tok::comma)
                break;
            advance();
        }
        out_.orderBy += idColumn();
    }

    Lexer lex_;
    const dbTableDescriptor& table_;
    bool pg_;
    Token tok_;
    dbCompiledQuery out_;
    int nesting_ = 0;
    std::size_t terms_ = 0;
};

} // namespace

// Any error in the text leaves as a dbCompileError that carries the byte position where it was
// found.
dbCompiledQuery dbCompileQuery(const std::string& text, const dbTableDescriptor& table, dbDialect dialect)
{
    return Parser(text, table, dialect).run();
}
