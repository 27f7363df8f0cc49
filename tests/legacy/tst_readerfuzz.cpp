// Mutation fuzzing of the Access reader and the import built on it.
//
// Each round damages a copy of the sample file in one of several ways and imports
// it. A damaged file may fail to import; what it may never do is import as good
// with values that are not the file's. So every import that succeeds is checked
// against the file twice over:
//  - every value the reader reports for a row lies in that row's own bytes (a row
//    that libmdb could not take apart once came through with the row before it);
//  - the new database reads back, value for value, the rows the reader reports.
// A failed import must leave the folder as it was.
//
// The seed is fixed so a failure can be replayed; VEXO_FUZZ_ROUNDS and
// VEXO_FUZZ_SEED run it longer or elsewhere, e.g.
//   VEXO_FUZZ_ROUNDS=2000 VEXO_FUZZ_SEED=7 build/tests/test_legacy_readerfuzz

#include "core/connection.h"
#include "core/money.h"
#include "core/schema.h"
#include "legacy/importer.h"
#include "legacyfixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <random>

using namespace LegacyFixtures;

namespace {

constexpr int kDefaultRounds = 30;
constexpr quint32 kDefaultSeed = 20261213;

enum class Mutation { BitFlips, SmallByte, ZeroPage, SwapPages, CopyPage, HugeLength, HugeOffset, Count };

QString mutationName(Mutation mutation)
{
    switch (mutation) {
    case Mutation::BitFlips: return QStringLiteral("bit flips");
    case Mutation::SmallByte: return QStringLiteral("byte set to a small value");
    case Mutation::ZeroPage: return QStringLiteral("page zeroed");
    case Mutation::SwapPages: return QStringLiteral("pages swapped");
    case Mutation::CopyPage: return QStringLiteral("page copied over another");
    case Mutation::HugeLength: return QStringLiteral("huge length");
    case Mutation::HugeOffset: return QStringLiteral("huge row offset");
    case Mutation::Count: break;
    }
    return {};
}

// Plain modulo on the engine's output, so a seed gives the same rounds everywhere.
class Dice {
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}
    quint32 below(quint32 bound) { return quint32(m_engine() % bound); }

private:
    std::mt19937 m_engine;
};

struct Mutant {
    QByteArray bytes;
    QString description;
};

// Damage that once imported as good, replayed before the random rounds.
struct KnownFind {
    qsizetype offset;
    char value;
};
constexpr KnownFind kKnownFinds[] = {
    {0x16C18, 2}, // a variable-length offset of client 7: it came in with client 6's values
};

Mutant mutate(const QByteArray &original, Dice &dice)
{
    constexpr int kPage = 4096;
    const int pages = int(original.size() / kPage);
    // Page 0 is the file's header, which the reader checks before libmdb sees it.
    auto anyPage = [&] { return 1 + int(dice.below(quint32(pages - 1))); };
    auto anyOffset = [&] { return qsizetype(kPage) + qsizetype(dice.below(quint32(original.size() - kPage))); };
    auto put16 = [](QByteArray &bytes, qsizetype at, quint16 value) {
        bytes[at] = char(value & 0xff);
        bytes[at + 1] = char(value >> 8);
    };

    Mutant mutant{original, {}};
    QByteArray &bytes = mutant.bytes;
    const auto mutation = Mutation(dice.below(quint32(Mutation::Count)));
    QString where;
    switch (mutation) {
    case Mutation::BitFlips: {
        const int flips = 1 + int(dice.below(4));
        for (int i = 0; i < flips; ++i) {
            const qsizetype at = anyOffset();
            bytes[at] = char(bytes.at(at) ^ (1 << dice.below(8)));
            where += QStringLiteral(" 0x%1").arg(at, 0, 16);
        }
        break;
    }
    case Mutation::SmallByte: {
        const qsizetype at = anyOffset();
        static const char values[] = {0, 1, 2, 3, char(0x7f), char(0x80), char(0xff)};
        const char value = values[dice.below(sizeof values)];
        bytes[at] = value;
        where = QStringLiteral(" 0x%1 = %2").arg(at, 0, 16).arg(quint8(value));
        break;
    }
    case Mutation::ZeroPage: {
        const int page = anyPage();
        bytes.replace(qsizetype(page) * kPage, kPage, QByteArray(kPage, '\0'));
        where = QStringLiteral(" page %1").arg(page);
        break;
    }
    case Mutation::SwapPages:
    case Mutation::CopyPage: {
        const int from = anyPage();
        const int to = anyPage();
        const QByteArray source = original.mid(qsizetype(from) * kPage, kPage);
        bytes.replace(qsizetype(to) * kPage, kPage, source);
        if (mutation == Mutation::SwapPages)
            bytes.replace(qsizetype(from) * kPage, kPage, original.mid(qsizetype(to) * kPage, kPage));
        where = QStringLiteral(" pages %1 and %2").arg(from).arg(to);
        break;
    }
    case Mutation::HugeLength: {
        // Lengths and offsets are two or four bytes; any even place may hold one.
        const qsizetype at = anyOffset() & ~qsizetype(1);
        static const quint16 values[] = {0xffff, 0x7fff, 0x1fff, 0x1000, 0x0fff};
        const quint16 value = values[dice.below(std::size(values))];
        put16(bytes, at, value);
        if (dice.below(2) && at + 3 < bytes.size())
            put16(bytes, at + 2, 0x3fff);
        where = QStringLiteral(" 0x%1 = 0x%2").arg(at, 0, 16).arg(value, 0, 16);
        break;
    }
    case Mutation::HugeOffset: {
        // One entry of a page's row offset table (Jet 4: count at 12, entries from 14).
        const int page = anyPage();
        const qsizetype base = qsizetype(page) * kPage;
        const int rows = qFromLittleEndian<quint16>(original.constData() + base + 12);
        const int row = rows > 0 && rows < 500 ? int(dice.below(quint32(rows))) : 0;
        static const quint16 values[] = {0x1fff, 0x0fff, 0x0000, 0x0010, 0x3fff};
        const quint16 value = values[dice.below(std::size(values))];
        put16(bytes, base + 14 + 2 * row, value);
        where = QStringLiteral(" page %1 row %2 = 0x%3").arg(page).arg(row).arg(value, 0, 16);
        break;
    }
    case Mutation::Count: break;
    }
    mutant.description = mutationName(mutation) + where;
    return mutant;
}

// The little-endian bytes a reported value came from, as far as they can be told
// from the value; empty when they cannot (memos, yes/no, mixed compressed text).
QList<QByteArray> possibleBytes(const Jet::Value &value, Jet::Type type)
{
    auto raw = [](const auto &number) {
        QByteArray bytes(sizeof number, Qt::Uninitialized);
        const auto little = qToLittleEndian(number);
        std::memcpy(bytes.data(), &little, sizeof number);
        return bytes;
    };
    switch (type) {
    case Jet::Type::Byte: return {QByteArray(1, char(value.integer))};
    case Jet::Type::Integer: return {raw(qint16(value.integer))};
    case Jet::Type::LongInteger: return {raw(qint32(value.integer))};
    case Jet::Type::Currency: return {raw(qint64(value.integer))};
    case Jet::Type::Single: return {raw(std::bit_cast<quint32>(float(value.real)))};
    case Jet::Type::Double:
    case Jet::Type::DateTime: return {raw(std::bit_cast<quint64>(value.real))};
    case Jet::Type::Text: {
        if (value.text.isEmpty())
            return {};
        QList<QByteArray> forms = {
            QByteArray(reinterpret_cast<const char *>(value.text.utf16()), value.text.size() * 2)};
        const bool latin1 = std::all_of(value.text.cbegin(), value.text.cend(),
                                        [](QChar c) { return c.unicode() > 0 && c.unicode() < 0x100; });
        if (latin1)
            forms << QByteArray("\xff\xfe", 2) + value.text.toLatin1();
        else
            forms << QByteArray(); // a mixed compressed text cannot be told apart
        return forms;
    }
    default: return {};
    }
}

// Every value the reader reports lies within its own row. Returns the first value
// that does not, described.
QString valueOutsideItsRow(const QString &path, const QByteArray &bytes)
{
    Jet::Reader reader(path);
    for (const Jet::Table &table : reader.tables()) {
        QList<int> columns;
        for (int c = 0; c < table.columns.size(); ++c)
            columns << c;
        QString problem;
        qint64 position = 0;
        reader.readRows(table, columns, [&](const QList<Jet::Value> &values, const Jet::RowPlace &place) {
            ++position;
            const QByteArray row
                = bytes.mid(qsizetype(place.page) * reader.pageSize() + place.start, place.size);
            for (int c = 0; c < values.size() && problem.isEmpty(); ++c) {
                if (values.at(c).isNull())
                    continue;
                const QList<QByteArray> forms = possibleBytes(values.at(c), table.columns.at(c).type);
                const bool found = forms.isEmpty()
                    || std::any_of(forms.cbegin(), forms.cend(),
                        [&](const QByteArray& form) { return form.isEmpty() || row.contains(form); });
                if (!found)
                    problem = QStringLiteral("row %1 of %2, column %3: '%4' is not in the row's bytes")
                                  .arg(position)
                                  .arg(table.name, table.columns.at(c).name, values.at(c).text);
            }
            return problem.isEmpty();
        });
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

// The new database holds, value for value, the rows the reader reports. Returns the
// first difference, described.
QString differenceFromImport(const QString &legacyPath, const QString &nativePath)
{
    Connection connection;
    connection.open(nativePath);
    Jet::Reader reader(legacyPath);
    QSet<const Schema::Table *> seen;
    for (const Jet::Table &source : reader.tables()) {
        const Schema::Table *target = Schema::findTable(source.name);
        if (!target || seen.contains(target))
            continue;
        seen.insert(target);
        QList<int> columns;
        QList<const Schema::Column *> targets;
        int idColumn = -1;
        for (int c = 0; c < source.columns.size(); ++c) {
            for (const Schema::Column &candidate : target->columns) {
                if (candidate.name.compare(source.columns.at(c).name, Qt::CaseInsensitive) != 0
                    || targets.contains(&candidate))
                    continue;
                if (candidate.name == u"id")
                    idColumn = int(columns.size());
                columns << c;
                targets << &candidate;
            }
        }
        if (columns.isEmpty())
            continue;
        QSqlQuery stored
            = connection.queryNative(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(target->name));
        QString problem;
        qint64 position = 0;
        reader.readRows(source, columns, [&](const QList<Jet::Value>& values, const Jet::RowPlace&) {
            ++position;
            QSqlQuery byId;
            QSqlQuery *row = &stored;
            if (idColumn >= 0) {
                byId = connection.queryNative(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(target->name),
                                              {values.at(idColumn).integer});
                row = &byId;
            }
            if (!row->next()) {
                problem = QStringLiteral("row %1 of %2 was not stored").arg(position).arg(source.name);
                return false;
            }
            for (qsizetype i = 0; i < values.size(); ++i) {
                const Schema::Column &column = *targets.at(i);
                const QVariant actual = row->value(column.name);
                const std::optional<QVariant> expected = LegacyImport::convertValue(values.at(i), column.type);
                if (!expected) {
                    problem = QStringLiteral("row %1 of %2, column %3 was imported though it cannot be stored")
                                  .arg(position)
                                  .arg(source.name, column.name);
                    return false;
                }
                // Passwords are stored as hashes; the import's own tests check them.
                const bool same = column.name == u"Password" && target->name == u"users"
                    ? expected->isNull() == actual.isNull()
                    : expected->isNull() == actual.isNull() && expected->toString() == actual.toString();
                if (!same) {
                    problem = QStringLiteral("row %1 of %2, column %3: read '%4', stored '%5'")
                                  .arg(position)
                                  .arg(source.name, column.name, expected->toString(), actual.toString());
                    return false;
                }
            }
            return true;
        });
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class TestReaderFuzz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void importsDamagedCopiesOnlyAsTheyAre()
    {
        const int rounds = environmentNumber("VEXO_FUZZ_ROUNDS", kDefaultRounds);
        const auto seed = quint32(environmentNumber("VEXO_FUZZ_SEED", int(kDefaultSeed)));
        const QByteArray original = contents(dataPath(kSample));
        Dice dice(seed);
        int imported = 0;
        const int known = int(std::size(kKnownFinds));
        for (int round = 1 - known; round <= rounds; ++round) {
            Mutant mutant;
            if (round <= 0) {
                const KnownFind& find = kKnownFinds[round + known - 1];
                mutant = {original,
                    QStringLiteral("known find 0x%1 = %2").arg(find.offset, 0, 16).arg(int(find.value))};
                mutant.bytes[find.offset] = find.value;
            } else {
                mutant = mutate(original, dice);
            }
            const QString context
                = QStringLiteral("seed %1, round %2: %3").arg(seed).arg(round).arg(mutant.description);
            QTemporaryDir folder;
            const QString legacy = folder.filePath(QStringLiteral("old.mdb"));
            writeContents(legacy, mutant.bytes);
            const QStringList before = entries(folder.path());
            const QString target = folder.filePath(QStringLiteral("new.sqlite"));
            try {
                LegacyImport::importFile(legacy, target, {}, std::chrono::seconds(10));
            } catch (const LegacyImport::Failure &failure) {
                QVERIFY2(!failure.description().isEmpty(), qPrintable(context));
                QVERIFY2(entries(folder.path()) == before, qPrintable(context));
                continue;
            }
            ++imported;
            const QString outside = valueOutsideItsRow(legacy, mutant.bytes);
            QVERIFY2(outside.isEmpty(), qPrintable(context + QStringLiteral(": ") + outside));
            const QString difference = differenceFromImport(legacy, target);
            QVERIFY2(difference.isEmpty(), qPrintable(context + QStringLiteral(": ") + difference));
            QCOMPARE(contents(legacy), mutant.bytes);
        }
        qInfo("%d of %d damaged copies imported, each read back value for value", imported, rounds);
    }
};

QTEST_GUILESS_MAIN(TestReaderFuzz)
#include "tst_readerfuzz.moc"
