/*
 * Translates one Jet SQL statement into SQLite SQL, or throws a DbError that names what cannot be
 * translated and where. tokenize splits the text into tokens that keep their leading blanks and
 * pairs each parenthesis with its partner. refuseJetOnly rejects constructs with no SQLite
 * counterpart, and itemsOf splits each nesting level into operands and operators. The rewrites
 * then change only token texts, for + concatenation, TOP, sum and true/false. Joining each token's
 * space and text, then the trailing blanks, gives the result.
 */
#include "core/jetsql.h"

#include "core/dberror.h"

#include <QDate>
#include <QRegularExpression>

#include <vector>

namespace {

// Bracketed is a [name] kept whole; Symbol is an operator or punctuation of one or two characters.
enum class Kind { Word, Number, Text, Date, Bracketed, Symbol };

// One token with the blanks in front of it, so that joining space + text of every
// token gives the statement back unchanged until a rule rewrites a token.
struct Token {
    Kind kind;
    QString text;
    QString space;
    int offset = 0; // in the Jet text, for error messages
    // Stays -1 on every token that is not a parenthesis; tokenize sets it on both sides of each
    // pair to the other's index.
    int match = -1; // partner of a parenthesis
};

// Every refusal goes through here; the offset is shown counting from 1, so the first character of
// the statement is 1.
[[noreturn]] void refuse(const QString &what, int offset)
{
    throw DbError(DbError::Untranslatable,
                  QStringLiteral("Jet SQL not translatable: %1 (at character %2)")
                      .arg(what)
                      .arg(offset + 1));
}

bool isWordChar(QChar c)
{
    // The underscore counts as a word character, so a name such as a_b stays one token.
    return c.isLetterOrNumber() || c == u'_';
}

bool is(const Token &t, QStringView word)
{
    // Words compare without case, so SELECT, Select and select all match.
    return t.kind == Kind::Word && t.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token &t, QStringView symbol)
{
    return t.kind == Kind::Symbol && t.text == symbol;
}

bool isAnyOf(const Token &t, std::initializer_list<QStringView> words)
{
    for (QStringView w : words) {
        if (is(t, w))
            return true;
    }
    return false;
}

// Words that are syntax, not values; everything else is a name.
bool isKeyword(const Token &t)
{
    return isAnyOf(t, {u"select", u"distinct", u"all", u"top", u"percent", u"from",
                       u"where", u"and", u"or", u"not", u"as", u"like", u"between",
                       u"in", u"is", u"on", u"order", u"group", u"by", u"having",
                       u"union", u"asc", u"desc", u"into", u"values", u"set", u"update",
                       u"delete", u"insert", u"join", u"inner", u"left", u"right",
                       u"outer", u"exists", u"case", u"when", u"then", u"else", u"end",
                       u"escape", u"mod", u"distinctrow"});
}

// Both engines read dates as #y-m-d# (four-digit first part) or #d-m-y#; anything
// else (US m/d/y, two-digit years, times) has a meaning we would have to guess.
QString isoDate(const QString &inner, int offset)
{
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    const QString body = inner.trimmed();
    QDate date;
    // The four-digit group decides the order: in the first form it comes first and is the year,
    // and in the second it comes last, after the day and month.
    if (const auto m = ymd.match(body); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (const auto d = dmy.match(body); d.hasMatch())
        date = QDate(d.captured(3).toInt(), d.captured(2).toInt(), d.captured(1).toInt());
    else
        refuse(QStringLiteral("date literal #%1# is not year-month-day or day-month-year")
                   .arg(inner),
               offset);
    // QDate gives an invalid date for a day that does not exist in its month, so such a literal is
    // refused rather than rolled over.
    if (!date.isValid())
        refuse(QStringLiteral("date literal #%1# names no real day").arg(inner), offset);
    // The result is quoted ISO text, which sorts and compares as text in day order.
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// trailing receives the blanks after the last token; every other blank is kept in front of the
// token it precedes.
std::vector<Token> tokenize(const QString &sql, QString &trailing)
{
    std::vector<Token> tokens;
    // Indexes of '(' tokens not yet closed, with the innermost last.
    std::vector<int> open;
    const int n = int(sql.size());
    int i = 0;
    while (true) {
        const int spaceStart = i;
        while (i < n && sql[i].isSpace())
            ++i;
        const QString space = sql.mid(spaceStart, i - spaceStart);
        if (i == n) {
            trailing = space;
            break;
        }
        const int start = i;
        const QChar c = sql[i];
        Token t{Kind::Symbol, QString(), space, start};
        if (c == u'\'' || c == u'"') {
            // A doubled quote stands for itself inside the literal.
            QString value;
            ++i;
            while (true) {
                // Reaching the end of the statement inside a literal refuses rather than ending
                // the literal silently.
                if (i == n)
                    refuse(QStringLiteral("text literal without its closing quote"), start);
                if (sql[i] == c) {
                    // Example: in 'it''s' the pair of quotes is taken as one quote in value and
                    // the scan goes on past it.
                    if (i + 1 < n && sql[i + 1] == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += sql[i++];
            }
            t.kind = Kind::Text;
            // Single-quoted text is kept exactly as written, doubled quotes included;
            // double-quoted text is requoted with single quotes, and any single quote inside is
            // doubled, so "it's" becomes 'it''s'.
            if (c == u'\'') {
                t.text = sql.mid(start, i - start);
            } else {
                // Jet reads "..." as text; SQLite would take it for a column name.
                t.text = QLatin1Char('\'') + QString(value).replace(u'\'', QStringLiteral("''"))
                         + QLatin1Char('\'');
            }
        } else if (c == u'#') {
            // The date's text runs to the next #, with no escaping inside it.
            const int close = int(sql.indexOf(u'#', i + 1));
            if (close < 0)
                refuse(QStringLiteral("date literal without its closing #"), start);
            t.kind = Kind::Date;
            t.text = isoDate(sql.mid(i + 1, close - i - 1), start);
            i = close + 1;
        } else if (c == u'[') {
            // A bracketed name is kept as written, brackets included, and SQLite accepts brackets
            // as name quoting.
            const int close = int(sql.indexOf(u']', i + 1));
            if (close < 0)
                refuse(QStringLiteral("bracketed name without its closing ]"), start);
            t.kind = Kind::Bracketed;
            i = close + 1;
            t.text = sql.mid(start, i - start);
        } else if (c.isDigit()) {
            // A number is digits, then an optional fraction, then an optional exponent; a dot
            // belongs to it only when a digit follows, so in 1. the dot becomes a symbol.
            while (i < n && sql[i].isDigit())
                ++i;
            if (i + 1 < n && sql[i] == u'.' && sql[i + 1].isDigit()) {
                ++i;
                while (i < n && sql[i].isDigit())
                    ++i;
            }
            // Example: 2e5 and 2E-5 take the exponent, while in 2e or 2ex the scan stops before
            // the e, which then starts a word.
            if (i + 1 < n && (sql[i] == u'e' || sql[i] == u'E')
                && (sql[i + 1].isDigit()
                    || ((sql[i + 1] == u'+' || sql[i + 1] == u'-') && i + 2 < n
                        && sql[i + 2].isDigit()))) {
                // Skips the e and either its first digit or its sign; the loop takes the remaining
                // digits.
                i += 2;
                while (i < n && sql[i].isDigit())
                    ++i;
            }
            t.kind = Kind::Number;
            t.text = sql.mid(start, i - start);
        } else if (isWordChar(c)) {
            // A word starting with a digit never reaches here, because that case was taken as a
            // number above.
            while (i < n && isWordChar(sql[i]))
                ++i;
            t.kind = Kind::Word;
            t.text = sql.mid(start, i - start);
        } else {
            const QString two = sql.mid(i, 2);
            // Comment starts are refused so that SQLite cannot quietly ignore the rest of the
            // statement.
            if (two == u"--" || two == u"/*")
                refuse(QStringLiteral("'%1' would start a comment in SQLite").arg(two), start);
            // Two-character operators are tried before single ones, so <= is one token and not <
            // followed by =.
            if (two == u"<=" || two == u">=" || two == u"<>") {
                t.text = two;
                i += 2;
            } else if (QStringView(u"(),.*+-/=<>;?").contains(c)) {
                t.text = c;
                ++i;
            } else if (c == u'&') {
                // Jet joins text with &, which in SQLite is bitwise and, so it is refused rather
                // than passed through.
                refuse(QStringLiteral("'&' concatenation"), start);
            } else {
                refuse(QStringLiteral("the character '%1'").arg(c), start);
            }
        }
        tokens.push_back(t);
        const int index = int(tokens.size()) - 1;
        // Parentheses are paired as they come, using the stack of open ones.
        if (isSymbol(tokens.back(), u"(")) {
            open.push_back(index);
        } else if (isSymbol(tokens.back(), u")")) {
            if (open.empty())
                refuse(QStringLiteral("')' without its '('"), start);
            tokens[open.back()].match = index;
            tokens.back().match = open.back();
            open.pop_back();
        }
    }
    // An unclosed '(' is reported at the innermost one still open.
    if (!open.empty())
        refuse(QStringLiteral("'(' without its ')'"), tokens[open.back()].offset);
    return tokens;
}

// A piece of one nesting level: an operand (name, literal, call, parenthesised
// group) or a single operator or keyword.
struct Item {
    int first;
    int last;
    bool operand;
};

// Splits tokens [begin, end) into items at one nesting level. A parenthesised group, a call or a
// qualified name becomes one operand, so the rewrites at this level treat its insides as one unit.
std::vector<Item> itemsOf(const std::vector<Token> &tokens, int begin, int end)
{
    std::vector<Item> items;
    int i = begin;
    while (i < end) {
        const Token &t = tokens[i];
        Item item{i, i, false};
        if (isSymbol(t, u"(")) {
            // The group runs to its matching ')', so what is inside is skipped here and read as a
            // level of its own.
            item.last = t.match;
            item.operand = true;
        } else if ((t.kind == Kind::Word && !isKeyword(t)) || t.kind == Kind::Number
                   || t.kind == Kind::Text || t.kind == Kind::Date
                   || t.kind == Kind::Bracketed) {
            item.operand = true;
            // Qualified names (a.b, [T].c, T.*) and calls name(...).
            while (item.last + 2 < end && isSymbol(tokens[item.last + 1], u".")) {
                const Token &part = tokens[item.last + 2];
                if (part.kind != Kind::Word && part.kind != Kind::Bracketed
                    && !isSymbol(part, u"*"))
                    break;
                item.last += 2;
            }
            // A name followed by '(' swallows the whole argument list, so count(*) is one operand.
            if (item.last + 1 < end && isSymbol(tokens[item.last + 1], u"("))
                item.last = tokens[item.last + 1].match;
        }
        items.push_back(item);
        i = item.last + 1;
    }
    return items;
}

// Jet constructs with no counterpart, or with a different meaning, in SQLite.
void refuseJetOnly(const std::vector<Token> &tokens)
{
    const int n = int(tokens.size());
    for (int i = 0; i < n; ++i) {
        const Token &t = tokens[i];
        // A ';' is allowed only as the very last token.
        if (isSymbol(t, u";") && i != n - 1)
            refuse(QStringLiteral("more than one statement"), t.offset);
        if (is(t, u"distinctrow") || is(t, u"mod"))
            refuse(QStringLiteral("the %1 keyword").arg(t.text), t.offset);
        // A word directly before '(' is taken as a function call unless it is syntax, the table
        // after INTO, or an aggregate; so IN (1, 2) passes and any other function is refused.
        if (t.kind == Kind::Word && i + 1 < n && isSymbol(tokens[i + 1], u"(")) {
            const bool plainSyntax =
                isAnyOf(t, {u"in", u"exists", u"and", u"or", u"not", u"on", u"where",
                            u"from", u"select", u"values", u"as", u"having", u"when",
                            u"then", u"else", u"between", u"like", u"is", u"union", u"all",
                            u"distinct", u"set", u"join", u"by"});
            // In INSERT INTO t (a, b) the table name stands right before the column list.
            const bool tableName = i > 0 && is(tokens[i - 1], u"into");
            // Only the aggregates mean the same in both engines.
            const bool sameFunction = isAnyOf(t, {u"count", u"sum", u"min", u"max", u"avg"});
            if (!plainSyntax && !tableName && !sameFunction)
                refuse(QStringLiteral("the function %1()").arg(t.text), t.offset);
        }
        if (is(t, u"like")) {
            // With the OLE DB provider Jet reads % and _ as wildcards, as SQLite does,
            // and * ? # literally; only its [ ] character lists have no counterpart.
            // A bound pattern is the caller's: SQLite reads no [ ] in it either.
            const bool bound = i + 1 < n && isSymbol(tokens[i + 1], u"?");
            // The pattern must be the very next token and must be either a text literal or a bound
            // ?; LIKE as the last token is refused before tokens[i + 1] is read below.
            if (i + 1 == n || (tokens[i + 1].kind != Kind::Text && !bound))
                refuse(QStringLiteral("LIKE with a pattern that is not a text literal"),
                       t.offset);
            if (tokens[i + 1].kind == Kind::Text && tokens[i + 1].text.contains(u'['))
                refuse(QStringLiteral("LIKE pattern with a [ ] character list"),
                       tokens[i + 1].offset);
            // A pattern followed by + would be built at run time, where the [ ] check above cannot
            // see it.
            if (i + 2 < n && isSymbol(tokens[i + 2], u"+"))
                refuse(QStringLiteral("LIKE pattern built with +"), tokens[i + 2].offset);
        }
    }
}

void rewriteTruthValues(std::vector<Token> &tokens)
{
    const int n = int(tokens.size());
    for (int i = 0; i < n; ++i) {
        Token &t = tokens[i];
        // A true or false next to a dot is part of a qualified name, such as T.true, and is left
        // alone.
        const bool qualified = (i > 0 && isSymbol(tokens[i - 1], u"."))
                               || (i + 1 < n && isSymbol(tokens[i + 1], u"."));
        if (qualified)
            continue;
        // Only Word tokens match, so a bracketed [true] is kept as a name.
        if (is(t, u"true"))
            t.text = QStringLiteral("1");
        else if (is(t, u"false"))
            t.text = QStringLiteral("0");
    }
}

// Sums are taken in whole cents so that money adds up without binary noise.
void rewriteSums(std::vector<Token> &tokens)
{
    const int n = int(tokens.size());
    for (int i = 0; i + 1 < n; ++i) {
        if (!is(tokens[i], u"sum") || !isSymbol(tokens[i + 1], u"("))
            continue;
        // A sum( after a dot is part of a qualified name, not the aggregate.
        if (i > 0 && isSymbol(tokens[i - 1], u"."))
            continue;
        const int close = tokens[i + 1].match;
        // close == i + 2 means the parentheses hold nothing.
        if (close == i + 2)
            refuse(QStringLiteral("sum() without an argument"), tokens[i].offset);
        if (isAnyOf(tokens[i + 2], {u"distinct", u"all"}))
            refuse(QStringLiteral("sum(%1 ...)").arg(tokens[i + 2].text), tokens[i].offset);
        // Example: sum(x) becomes (sum(round((x)*100))/100.0): each value is rounded to whole
        // cents before the adding, and the total is divided back.
        tokens[i].text.prepend(u'(');
        tokens[i + 1].text.append(QStringLiteral("round(("));
        tokens[close].text.prepend(QStringLiteral(")*100))/100.0"));
    }
}

// A chain a + b + ... at one level joins text when any of its operands is a text
// literal. SQLite's || binds tighter than every arithmetic operator, so a chain
// that touches one would change meaning.
void rewriteConcatenation(std::vector<Token> &tokens, const std::vector<Item> &items)
{
    const int count = int(items.size());
    int i = 0;
    while (i < count) {
        if (!items[i].operand) {
            ++i;
            continue;
        }
        int end = i + 1;
        // The chain runs operand + operand + ...; end stops at the first item that is not a '+'
        // followed by an operand.
        while (end + 1 < count && isSymbol(tokens[items[end].first], u"+")
               && items[end + 1].operand)
            end += 2;
        bool hasText = false;
        // Only the operands, at even steps from i, are checked; a text literal counts only when it
        // is a single token, so a parenthesised text does not make the chain text.
        for (int k = i; k < end; k += 2) {
            const Item &operand = items[k];
            hasText = hasText
                      || (operand.first == operand.last
                          && tokens[operand.first].kind == Kind::Text);
        }
        // Example: 'a' + b + 'c' becomes 'a' || b || 'c', while 1 + 2 is left as it is because
        // none of its operands is text.
        if (hasText && end > i + 1) {
            const auto arithmetic = [&](int k) {
                if (k < 0 || k >= count)
                    return false;
                const Token &t = tokens[items[k].first];
                return isSymbol(t, u"-") || isSymbol(t, u"*") || isSymbol(t, u"/");
            };
            // An arithmetic operator right before or after the chain would regroup the expression
            // once + becomes ||, so x * 'a' + b is refused.
            if (arithmetic(i - 1) || arithmetic(end))
                refuse(QStringLiteral("text joined with + next to arithmetic"),
                       tokens[items[i].first].offset);
            for (int k = i + 1; k < end; k += 2)
                tokens[items[k].first].text = QStringLiteral("||");
        }
        // Goes on from the item after the chain's last operand, which is either the operator that
        // broke the chain or the end of the level.
        i = end;
    }
}

// TOP n becomes LIMIT n at the end of the same select. In a UNION, a branch that
// limits or orders itself is wrapped so that the LIMIT or ORDER BY stays its own.
void rewriteTop(std::vector<Token> &tokens, const std::vector<Item> &items)
{
    const int count = int(items.size());
    int firstSelect = -1;
    for (int k = 0; k < count; ++k) {
        if (is(tokens[items[k].first], u"select")) {
            firstSelect = k;
            break;
        }
    }
    for (int k = 0; k < count; ++k) {
        // A TOP before this level's first SELECT, or at a level with no SELECT at all, is refused.
        if (is(tokens[items[k].first], u"top")
            && (firstSelect < 0 || k < firstSelect))
            refuse(QStringLiteral("TOP outside a select"), tokens[items[k].first].offset);
    }
    if (firstSelect < 0)
        return;

    struct Branch {
        int begin;
        int end;
    };
    std::vector<Branch> branches;
    // The level is split at each UNION into branches; after UNION ALL the ALL is skipped too.
    int begin = firstSelect;
    for (int k = firstSelect; k < count; ++k) {
        if (!is(tokens[items[k].first], u"union"))
            continue;
        branches.push_back({begin, k});
        begin = k + 1;
        if (begin < count && is(tokens[items[begin].first], u"all"))
            ++begin;
    }
    branches.push_back({begin, count});

    const bool compound = branches.size() > 1;
    for (size_t b = 0; b < branches.size(); ++b) {
        const Branch branch = branches[b];
        // Each branch must start with SELECT; an empty branch, as after a UNION at the end, is
        // reported at the level's last token.
        if (branch.begin >= branch.end || !is(tokens[items[branch.begin].first], u"select")) {
            const int at = branch.begin < count ? tokens[items[branch.begin].first].offset
                                                : tokens[items[count - 1].last].offset;
            refuse(QStringLiteral("UNION not followed by a select"), at);
        }
        int k = branch.begin + 1;
        // TOP is looked for right after SELECT, or after DISTINCT or ALL.
        if (k < branch.end && isAnyOf(tokens[items[k].first], {u"distinct", u"all"}))
            ++k;
        QString limit;
        if (k < branch.end && is(tokens[items[k].first], u"top")) {
            Token &top = tokens[items[k].first];
            if (k + 1 >= branch.end) // a column named top is not Jet either
                refuse(QStringLiteral("TOP without a number"), top.offset);
            Token &number = tokens[items[k + 1].first];
            static const QRegularExpression whole(QStringLiteral("^\\d+$"));
            // Only a plain whole number is accepted: TOP 10 passes, while TOP 1.5 or TOP n is
            // refused.
            if (number.kind != Kind::Number || !whole.match(number.text).hasMatch())
                refuse(QStringLiteral("TOP without a whole number"), top.offset);
            if (k + 2 < branch.end && is(tokens[items[k + 2].first], u"percent"))
                refuse(QStringLiteral("TOP ... PERCENT"), top.offset);
            limit = QStringLiteral(" LIMIT ") + number.text;
            // TOP and its number are blanked, space included, so they leave nothing in the output.
            top.text.clear();
            top.space.clear();
            number.text.clear();
            number.space.clear();
            k += 2;
        }
        // A TOP anywhere else in the branch is refused.
        for (int j = k; j < branch.end; ++j) {
            if (is(tokens[items[j].first], u"top"))
                refuse(QStringLiteral("TOP not right after SELECT"), tokens[items[j].first].offset);
        }
        bool ordered = false;
        // ordered is set by an ORDER BY at this level of the branch; one inside a subquery belongs
        // to another level and does not count.
        for (int j = branch.begin; j + 1 < branch.end; ++j) {
            ordered = ordered
                      || (is(tokens[items[j].first], u"order")
                          && is(tokens[items[j + 1].first], u"by"));
        }
        // The LIMIT goes after the branch's last token, so it ends that branch.
        Token &last = tokens[items[branch.end - 1].last];
        const bool finalBranch = b + 1 == branches.size();
        // Example: SELECT TOP 5 a FROM t becomes SELECT a FROM t LIMIT 5.
        if (!compound) {
            last.text += limit;
        } else if (finalBranch && !limit.isEmpty() && ordered) {
            // Jet orders the whole union by the last ORDER BY; which rows TOP keeps
            // from that branch would be a guess.
            refuse(QStringLiteral("TOP in the last branch of a UNION that ends with ORDER BY"),
                   tokens[items[branch.begin].first].offset);
        } else if (!limit.isEmpty() || (ordered && !finalBranch)) {
            // Wrapping turns the branch into a subquery, so its LIMIT or ORDER BY stays its own
            // instead of applying to the whole union.
            tokens[items[branch.begin].first].text.prepend(QStringLiteral("select * from ("));
            last.text += limit + QLatin1Char(')');
        }
    }
}

} // namespace

namespace JetSql {

QString toSqlite(const QString &jetSql)
{
    QString trailing;
    std::vector<Token> tokens = tokenize(jetSql, trailing);
    refuseJetOnly(tokens);

    // Each nesting level is read on its own: the statement, then every (...) group.
    int statementEnd = int(tokens.size());
    // A final ';' is kept out of the statement level so that it is not taken as an item.
    if (statementEnd > 0 && isSymbol(tokens.back(), u";"))
        --statementEnd;
    std::vector<std::vector<Item>> levels;
    levels.push_back(itemsOf(tokens, 0, statementEnd));
    for (const Token &t : tokens) {
        if (isSymbol(t, u"(")) {
            // The group's own index, taken from its address in the vector.
            const int open = int(&t - tokens.data());
            // Every parenthesised group becomes a level of its own, read between its parentheses.
            levels.push_back(itemsOf(tokens, open + 1, t.match));
        }
    }

    // The rewrites below only change token texts; the levels stay valid.
    for (const auto &items : levels)
        rewriteConcatenation(tokens, items);
    for (const auto &items : levels)
        rewriteTop(tokens, items);
    // sum and true/false are found by scanning all tokens rather than by level, because their
    // rewrite needs no grouping.
    rewriteSums(tokens);
    rewriteTruthValues(tokens);

    QString sqlite;
    sqlite.reserve(jetSql.size() + 32);
    // Each token's own blanks come before its text, so the spacing and case of every part left
    // unchanged stay as written.
    for (const Token &t : tokens)
        sqlite += t.space + t.text;
    return sqlite + trailing;
}

} // namespace JetSql
