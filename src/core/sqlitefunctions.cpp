/*
 * Gives one SQLite connection Unicode-aware letter case by registering a NOCASE collation and
 * like, lower and upper functions under the names SQLite already uses, so existing SQL picks them
 * up unchanged. The collation compares raw UTF-8 bytes while they stay ASCII, and it converts to
 * QString for folding only once a non-ASCII byte differs. like folds pattern and text and then
 * runs a recursive wildcard match.
 */
#include "sqlitefunctions.h"

#include <QString>
#include <sqlite3.h>

namespace {

int asciiFolded(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Orders as the two texts' case-folded forms compare. Folding goes letter by letter,
// so the part both texts share (ASCII letter case aside) folds alike and only the
// rest is converted; a sort of similar names rarely converts anything.
int foldedCompare(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *textA = static_cast<const unsigned char *>(a);
    const auto *textB = static_cast<const unsigned char *>(b);
    const int common = qMin(lengthA, lengthB);
    int i = 0;
    for (; i < common; ++i) {
        const unsigned char x = textA[i];
        const unsigned char y = textB[i];
        if (x == y)
            continue;
        // A differing non-ASCII byte ends the ASCII comparison, and the full case folding below
        // decides the order.
        if (x >= 0x80 || y >= 0x80)
            break;
        if (asciiFolded(x) != asciiFolded(y))
            return asciiFolded(x) - asciiFolded(y);
    }
    // When one text is a prefix of the other, the shorter sorts first: "ab" against "abc" gives 2
    // - 3 = -1.
    if (i == common)
        return lengthA - lengthB;
    // A letter outside ASCII decides: fold both texts from the first byte of that letter.
    while (i > 0 && (textA[i] & 0xC0) == 0x80)
        --i;
    const auto rest = [i](const unsigned char *text, int length) {
        return QString::fromUtf8(reinterpret_cast<const char *>(text) + i, length - i).toCaseFolded();
    };
    return rest(textA, lengthA).compare(rest(textB, lengthB));
}

QString argumentText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// Matches folded pattern and text; '%' any run, '_' one character, escape optional.
bool likeMatches(const QString &pattern, qsizetype p, const QString &text, qsizetype t,
                 QChar escape)
{
    while (p < pattern.size()) {
        const QChar c = pattern.at(p);
        // An escape followed by another pattern character matches that character literally. An
        // escape at the very end of the pattern falls through and is compared as an ordinary
        // character.
        if (!escape.isNull() && c == escape && p + 1 < pattern.size()) {
            if (t >= text.size() || text.at(t) != pattern.at(p + 1))
                return false;
            p += 2;
            ++t;
        } else if (c == u'%') {
            // Consecutive % collapse into one, and a trailing % matches whatever text remains.
            // Otherwise the rest of the pattern is tried from every later position, so "a%c"
            // against "abbc" succeeds on the attempt that starts at index 3.
            while (p < pattern.size() && pattern.at(p) == u'%')
                ++p;
            if (p == pattern.size())
                return true;
            for (qsizetype start = t; start <= text.size(); ++start)
                if (likeMatches(pattern, p, text, start, escape))
                    return true;
            return false;
        } else if (c == u'_') {
            if (t >= text.size())
                return false;
            ++p;
            ++t;
        } else {
            if (t >= text.size() || text.at(t) != c)
                return false;
            ++p;
            ++t;
        }
    }
    // The whole text must be used up: "ab" does not match "abc".
    return t == text.size();
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // like(pattern, text [, escape]) as SQLite calls it for "text LIKE pattern".
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(context);
    const QString pattern = argumentText(argv[0]).toCaseFolded();
    const QString text = argumentText(argv[1]).toCaseFolded();
    QChar escape;
    if (argc == 3) {
        const QString escapeText = argumentText(argv[2]);
        if (escapeText.size() != 1)
            return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        // Folded as well, so an escaped letter still equals the folded text.
        escape = escapeText.at(0).toCaseFolded();
    }
    sqlite3_result_int(context, likeMatches(pattern, 0, text, 0, escape) ? 1 : 0);
}

template <bool toUpper>
void caseFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const QString text = argumentText(argv[0]);
    const QByteArray changed = (toUpper ? text.toUpper() : text.toLower()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because changed is freed when
    // the function returns.
    sqlite3_result_text(context, changed.constData(), int(changed.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerUnicodeFunctions(sqlite3 *handle)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Registering under the built-in names replaces them on this connection only.
    sqlite3_create_collation(handle, "NOCASE", SQLITE_UTF8, nullptr, foldedCompare);
    sqlite3_create_function(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "lower", 1, flags, nullptr, caseFunction<false>, nullptr, nullptr);
    sqlite3_create_function(handle, "upper", 1, flags, nullptr, caseFunction<true>, nullptr, nullptr);
}
