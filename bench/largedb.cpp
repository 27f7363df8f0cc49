/*
 * Generates a benchmark database file with a fixed set of rows. writeBenchDatabase creates an
 * empty file through the program's schema, opens it with SQLite and calls fill inside one
 * transaction. fill writes clients, items and users, then each operation with its maintenance
 * periods, spare parts, bills and follow-up calls, each row through a Statement that binds columns
 * in order. All randomness comes from one splitmix Random seeded once and drawn in a fixed order,
 * so a given seed and today give the same rows. spread decides in advance how many children each
 * parent row gets, and Days supplies every date as ready text.
 */
#include "largedb.h"

#include "core/dberror.h"
#include "core/schema.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QVector>
#include <cmath>
#include <sqlite3.h>
#include <vector>

BenchSize largeSize()
{
    // Values follow BenchSize's field order: name, clients, item categories, spare-part
    // categories, users, operations, maintenance lines, spare-part lines, bills, follow-ups.
    return {QStringLiteral("large"), 20000, 300, 60, 25, 200000, 1000000, 500000, 1000000, 2000000};
}

BenchSize typicalSize()
{
    return {QStringLiteral("typical"), 2000, 30, 6, 5, 20000, 100000, 50000, 100000, 200000};
}

BenchSize sizeNamed(const QString &name)
{
    for (const BenchSize &size : {largeSize(), typicalSize()})
        if (size.name == name)
            return size;
    // Falls through to a default BenchSize, whose counts are all zero.
    return {};
}

namespace {

// splitmix64: the same numbers from the same seed on every platform, which the
// standard library's distributions do not promise.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // n must be positive, since zero would divide by zero; callers pass qMax(1, ...) for this.
    int below(int n) { return int(next() % quint64(n)); }
    // Keeps the top 53 bits and scales them by 2 to the power -53, giving a double in [0, 1).
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

private:
    quint64 m_state;
};

// Children per parent: random between 0 and twice the mean, then nudged so the
// total is exact. Some parents get none, as operations without bills do.
std::vector<int> spread(Random &random, int parents, int total)
{
    std::vector<int> counts(size_t(parents), 0);
    if (parents == 0)
        return counts;
    // most is the cap each parent draws up to, so the mean draw is near total / parents; e.g. 4
    // parents and 10 children give most = 5 and draws from 0 to 5. The qMax keeps the cap at 1
    // when 2 * total is below parents.
    const int most = qMax(1, 2 * total / parents);
    qint64 sum = 0;
    for (int &count : counts) {
        count = random.below(most + 1);
        sum += count;
    }
    // Trims random parents one at a time, skipping those already at zero, until the sum is exact;
    // e.g. draws 3, 5, 4, 2 sum to 14, and four decrements bring them to 10. The loop ends because
    // a sum above a non-negative total leaves some count above zero.
    while (sum > total) {
        int &count = counts[size_t(random.below(parents))];
        if (count > 0) {
            --count;
            --sum;
        }
    }
    // Adds the shortfall one child at a time to random parents, so the counts add up to total and
    // callers can walk child vectors by a running position.
    while (sum < total) {
        ++counts[size_t(random.below(parents))];
        ++sum;
    }
    return counts;
}

// Wraps one prepared statement for repeated inserts: each binder fills the next placeholder, so
// calls must come in the order of the SQL's question marks, and run executes the row and rewinds
// for the next one. Copying is deleted because the destructor finalizes the handle.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            fail(db);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &integer(qint64 value)
    {
        // Pre-incremented because SQLite numbers parameters from 1.
        sqlite3_bind_int64(m_statement, ++m_column, value);
        return *this;
    }
    // Cents, so every amount is exact to the cent.
    Statement &money(qint64 cents)
    {
        sqlite3_bind_double(m_statement, ++m_column, double(cents) / 100.0);
        return *this;
    }
    Statement &text(const QByteArray &value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary QByteArray such as
        // name(...)'s result may be destroyed right after the call.
        sqlite3_bind_text(m_statement, ++m_column, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &text(const char *value)
    {
        // SQLITE_STATIC keeps only the pointer until the step, which holds for the string literals
        // passed here.
        sqlite3_bind_text(m_statement, ++m_column, value, -1, SQLITE_STATIC);
        return *this;
    }
    Statement &null()
    {
        sqlite3_bind_null(m_statement, ++m_column);
        return *this;
    }
    void run()
    {
        // Any result but SQLITE_DONE, a constraint failure for one, throws DbError before the
        // reset.
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            fail(sqlite3_db_handle(m_statement));
        // Resetting and zeroing the counter lets the next row bind from parameter 1 again; old
        // values stay bound until overwritten, and every row below binds all its columns.
        sqlite3_reset(m_statement);
        m_column = 0;
    }

private:
    [[noreturn]] static void fail(sqlite3 *db)
    {
        // Code and message are read from the connection, so they describe its most recent failed
        // call.
        throw DbError(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    }

    sqlite3_stmt *m_statement = nullptr;
    int m_column = 0;
};

void run(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        throw DbError(sqlite3_errcode(db), text);
    }
}

// Names in the scripts a company's clients write them in, some with apostrophes.
const char *const kClientPatterns[] = {
    "Client %1 Trading", "O'Brien & Sons %1", "Εταιρεία Πελάτη %1", "شركة العميل %1",
    "株式会社 顧客 %1", "L'Atelier du Froid %1", "Müller Kältetechnik %1", "客户公司 %1",
};
const char *const kItemPatterns[] = {
    "Chiller model %1", "Pompe à chaleur %1", "Ψυκτικός θάλαμος %1", "مكيف هواء %1", "冷却装置 %1",
    "Boiler's kit %1",
};
const char *const kSparePartPatterns[] = {
    "Filter %1", "Compresseur %1", "Βαλβίδα %1", "مروحة %1", "センサー %1",
};

template <size_t N>
QByteArray name(const char *const (&patterns)[N], int number)
{
    // The pattern is chosen by number modulo the pattern count and %1 is replaced by the number;
    // with 8 client patterns, client 10 takes the pattern at index 2.
    return QString::fromUtf8(patterns[size_t(number) % N]).arg(number).toUtf8();
}

// Every day the file can name, as ISO text, so no row formats a date.
class Days {
public:
    // The table spans sixteen years back to twelve years ahead, wider than the fifteen years fill
    // uses, so periods and follow-ups dated after today still find text.
    explicit Days(const QDate &today) : m_first(today.addYears(-16))
    {
        for (QDate day = m_first; day <= today.addYears(12); day = day.addDays(1))
            m_text.push_back(day.toString(Qt::ISODate).toLatin1());
    }
    const QByteArray &text(qint64 dayNumber) const
    {
        // Day numbers outside the table are clamped, so a date far out becomes the first or last
        // stored day instead of an out-of-range read.
        return m_text[size_t(qBound<qint64>(0, dayNumber, qint64(m_text.size()) - 1))];
    }
    // Numbers count from sixteen years before today, so today is about 5844.
    qint64 number(const QDate &day) const { return m_first.daysTo(day); }

private:
    QDate m_first;
    std::vector<QByteArray> m_text;
};

// Which client an operation belongs to: client 1 holds one operation in a hundred
// (the busiest), clients 2 to 10 a few hundred each, the rest thin out.
int pickClient(Random &random, int clients)
{
    // One draw r picks the band: below 0.01 gives client 1, and with fewer than 11 clients every
    // other draw spreads evenly over all of them.
    const double r = random.unit();
    if (r < 0.01 || clients < 11)
        return r < 0.01 ? 1 : 1 + random.below(clients);
    // From 0.01 to 0.04, three operations in a hundred, the draw goes evenly to clients 2 to 10.
    if (r < 0.04)
        return 2 + random.below(9);
    const double u = random.unit();
    // u times its square root leans toward small values, so lower client numbers past 10 get more
    // operations; e.g. with 20000 clients, u = 0.25 gives 11 + int(19990 * 0.125) = 2509. The
    // result is capped at clients.
    return qMin(clients, 11 + int((clients - 10) * u * std::sqrt(u)));
}

void fill(sqlite3 *db, const BenchSize &size, quint64 seed, const QDate &today)
{
    Random random(seed);
    const Days days(today);
    const qint64 todayNumber = days.number(today);
    // The start of the generated history, fifteen years before today.
    const qint64 firstDay = days.number(today.addYears(-15));
    // Writes NULL with probability nullShare, otherwise calls bind; bind draws from random only
    // when it runs, so the NULL rate shapes the rest of the sequence.
    const auto maybe = [&](Statement &s, double nullShare, auto &&bind) {
        if (random.chance(nullShare))
            s.null();
        else
            bind(s);
    };
    // The reverse of maybe: the text goes in with probability share, NULL otherwise.
    const auto remark = [&](Statement &s, double share, const char *text) {
        if (random.chance(share))
            s.text(text);
        else
            s.null();
    };

    Statement client(db, "INSERT INTO Clients (CompanyName, ContactName, Address, Phone, Mobile, Reference, "
                         "CreationDate) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int c = 1; c <= size.clients; ++c) {
        client.text(name(kClientPatterns, c)).text(c % 3 ? "Ms D'Angelo" : "Γιώργος Παπαδόπουλος");
        client.text("12 Harbour Road\nFloor 3\nمدينة").text("+30 210 5550100").text("+30 697 5550100");
        client.text(QByteArray("REF-") + QByteArray::number(c));
        // Creation dates step evenly over 5400 days from firstDay; e.g. with 20000 clients, client
        // 10000 is dated 2700 days in.
        client.text(days.text(firstDay + qint64(c) * 5400 / qMax(1, size.clients))).run();
    }

    Statement item(db, "INSERT INTO item (ItemName, Description, Price, SpareParts, CreationDate) "
                       "VALUES (?, ?, ?, ?, ?)");
    // Item categories get SpareParts 0 and spare parts get 1; prices are in cents, so item 1 costs
    // 512.34.
    for (int i = 1; i <= size.itemCategories; ++i)
        item.text(name(kItemPatterns, i)).text("Installed and serviced on site").money(50000 + i * 1234)
            .integer(0).text(days.text(firstDay)).run();
    for (int i = 1; i <= size.sparePartCategories; ++i)
        item.text(name(kSparePartPatterns, i)).null().money(1500 + i * 77).integer(1)
            .text(days.text(firstDay)).run();
    // Spare parts are taken to be numbered right after the item categories, in the order inserted
    // above, and part rows pick their ItemID from that range.
    const int firstSparePart = size.itemCategories + 1;

    Statement user(db, "INSERT INTO users (UserName, Password, FirstName, LastName, IsAdmin) "
                       "VALUES (?, ?, ?, ?, ?)");
    // Numbering starts at 2, so size.users - 1 rows are written here; every fifth user (u % 5 ==
    // 0) gets IsAdmin set.
    for (int u = 2; u <= size.users; ++u)
        user.text(QByteArray("user") + QByteArray::number(u)).text("$argon2id$not-a-password")
            .text(u % 2 ? "Ελένη" : "Sam").text(u % 2 ? "O'Neil" : "علي").integer(u % 5 == 0).run();

    Statement operation(db, "INSERT INTO InvoiceReceipt (ClientID, ItemID, OriginalItemNameRef, InvoiveRef, "
                            "ReceiptRef, Remark, CreationDate, Amount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement period(db, "INSERT INTO MaintenanceD (IRID, Line, Type, Amount, FromDate, ToDate, Remark) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)");
    Statement part(db, "INSERT INTO MaintSPareParts (IRID, MID, Line, ItemID, Price, Remark) "
                       "VALUES (?, ?, ?, ?, ?, ?)");
    Statement bill(db, "INSERT INTO BillingD (IRID, Line, status, Amount, DueDate, Remark) "
                       "VALUES (?, ?, ?, ?, ?, ?)");
    Statement call(db, "INSERT INTO BillingFollowup (IRID, BID, Line, CreationDate, FollowUpDate, Remark) "
                       "VALUES (?, ?, ?, ?, ?, ?)");

    // The four spreads draw from random before any operation row and in this order, so reordering
    // them changes every row for a given seed.
    const std::vector<int> periodsPerOperation = spread(random, size.operations, size.maintenanceLines);
    const std::vector<int> partsPerPeriod = spread(random, size.maintenanceLines, size.sparePartLines);
    const std::vector<int> billsPerOperation = spread(random, size.operations, size.bills);
    const std::vector<int> callsPerBill = spread(random, size.bills, size.followUps);
    // periodIndex and billIndex walk partsPerPeriod and callsPerBill in the order periods and
    // bills are written; since each per-parent vector sums to the next vector's size, they end
    // exactly at its end.
    size_t periodIndex = 0;
    size_t billIndex = 0;
    const qint64 span = todayNumber - firstDay;

    for (int o = 1; o <= size.operations; ++o) {
        // Operations come in date order, as a company enters them.
        const qint64 sold = firstDay + qint64(o) * span / qMax(1, size.operations);
        const int itemId = 1 + random.below(qMax(1, size.itemCategories));
        operation.integer(pickClient(random, size.clients)).integer(itemId);
        operation.text(QByteArray("SN-") + QByteArray::number(o));
        operation.text(QByteArray("INV-") + QByteArray::number(o));
        operation.text(QByteArray("REC-") + QByteArray::number(o));
        remark(operation, 0.2, "Installed by the second team; client's keys at the desk");
        maybe(operation, 0.02, [&](Statement &s) { s.text(days.text(sold)); });
        // Two in a hundred operations get no creation date and two no amount; amounts run from
        // 1000.00 to 50999.99.
        maybe(operation, 0.02, [&](Statement &s) { s.money(100000 + random.below(5000000)); });
        operation.run();

        const int periods = periodsPerOperation[size_t(o - 1)];
        for (int line = 1; line <= periods; ++line) {
            const qint64 from = sold + qint64(line - 1) * 365;
            period.integer(o).integer(line);
            // Type is 1 for the first period and 2 after it; the first period's amount is 0 and
            // later ones run from 200.00 to 2199.99.
            maybe(period, 0.01, [&](Statement &s) { s.integer(line == 1 ? 1 : 2); });
            maybe(period, 0.02, [&](Statement &s) { s.money(line == 1 ? 0 : 20000 + random.below(200000)); });
            maybe(period, 0.02, [&](Statement &s) { s.text(days.text(from)); });
            maybe(period, 0.02, [&](Statement &s) { s.text(days.text(from + 364)); });
            remark(period, 0.1, "Yearly visit");
            period.run();
            const int parts = partsPerPeriod[periodIndex++];
            for (int p = 1; p <= parts; ++p) {
                part.integer(o).integer(line).integer(p);
                part.integer(firstSparePart + random.below(qMax(1, size.sparePartCategories)));
                maybe(part, 0.02, [&](Statement &s) { s.money(500 + random.below(50000)); });
                remark(part, 0.05, "Replaced under warranty");
                part.run();
            }
        }

        const int bills = billsPerOperation[size_t(o - 1)];
        for (int line = 1; line <= bills; ++line) {
            // Bill line n falls due n * 30 days after the sale.
            const qint64 due = sold + qint64(line) * 30;
            const bool noDueDate = random.chance(0.01);
            // Old bills are nearly all collected; a few stay overdue; future ones are open.
            double collected = 0.05;
            // The share depends on how far the due date lies from today: more than 90 days past
            // gives 0.97, within the last 90 days or today gives 0.6, later gives 0.05. A hit on
            // that share writes status 2, otherwise 1.
            if (due < todayNumber - 90)
                collected = 0.97;
            else if (due <= todayNumber)
                collected = 0.6;
            bill.integer(o).integer(line);
            maybe(bill, 0.01, [&](Statement &s) { s.integer(random.chance(collected) ? 2 : 1); });
            maybe(bill, 0.02, [&](Statement &s) { s.money(1000 + random.below(300000)); });
            if (noDueDate)
                bill.null();
            else
                bill.text(days.text(due));
            remark(bill, 0.05, "Cheque");
            bill.run();
            const int calls = callsPerBill[billIndex++];
            for (int c = 1; c <= calls; ++c) {
                // Call c is dated c weeks after the due date, with its next follow-up two weeks
                // after that.
                const qint64 called = due + qint64(c) * 7;
                call.integer(o).integer(line).integer(c);
                maybe(call, 0.02, [&](Statement &s) { s.text(days.text(called)); });
                maybe(call, 0.02, [&](Statement &s) { s.text(days.text(called + 14)); });
                remark(call, 0.3, "Promised to pay next week");
                call.run();
            }
        }
    }
}

} // namespace

void writeBenchDatabase(const QString &path, const BenchSize &size, quint64 seed, const QDate &today)
{
    // The file is made here with the program's schema and administrator; the open below omits
    // SQLITE_OPEN_CREATE, so it succeeds only on a file that already exists.
    Schema::createDatabaseFile(path, {QString::fromLatin1(kBenchAdmin), QString::fromLatin1(kBenchPassword),
                                      QStringLiteral("Ada"), QStringLiteral("O'Hara")});
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, so it is closed before throwing.
        sqlite3_close(db);
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("Cannot open '%1'.").arg(path));
    }
    try {
        // One transaction without a journal: a half-written file is simply written again.
        run(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;");
        run(db, "BEGIN");
        fill(db, size, seed, today);
        run(db, "UPDATE Settings SET value='Generated Company' WHERE code='CompanyName'");
        run(db, "COMMIT");
        run(db, "PRAGMA journal_mode=WAL");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}
