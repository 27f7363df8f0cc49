/*
 * Imports a Jet database into a new SQLite file. importFile builds an Importer whose run checks
 * the target name, clears leftover work files in its folder, checks in a child process that the
 * source can be read, and maps source tables and columns onto the schema, all before any file is
 * made. Only then does it fill a reserved hidden file inside one transaction. Each value goes
 * through convertValue, or through amountInCents for money columns, and is bound straight on the
 * engine by BulkInsert. Missing seed rows and an administrator are added, and verify compares row
 * counts and cent sums with what was read. Only a file whose checks all pass is committed and
 * renamed into place.
 */
#include "legacy/importer.h"

#include "core/connection.h"
#include "core/dberror.h"
#include "core/money.h"
#include "core/passwords.h"
#include "core/schema.h"
#include "core/statistics.h"
#include "core/workfiles.h"
#include "legacy/isolatedcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlQuery>
#include <climits>
#include <cmath>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace LegacyImport {

namespace {

// Rows between two progress reports: small enough to keep the dialog lively, large
// enough that reporting costs nothing next to the inserts.
constexpr qint64 kRowsPerBatch = 250;

// Name of the users table and of its password column. copyTable and addMissingRows use the table
// name, and plan uses both to mark the one column whose values are hashed.
const QString kUsers = QStringLiteral("users");
const QString kPassword = QStringLiteral("Password");

// The handful of conversions convertValue knows. Every declared column type is sorted into one of
// them by targetOf.
enum class Target { Integer, Text, Date, Money, Boolean, Real };

// Sorts a schema column's declared type into a conversion. Only DECIMAL is matched by prefix, so
// "DECIMAL(12,2)" becomes Money. Any type not named here, VARCHAR for example, falls back to Text.
Target targetOf(const QString &declaredType)
{
    if (declaredType == u"INTEGER")
        return Target::Integer;
    if (declaredType.startsWith(u"DECIMAL"))
        return Target::Money;
    if (declaredType == u"DATE")
        return Target::Date;
    if (declaredType == u"BOOLEAN")
        return Target::Boolean;
    if (declaredType == u"DOUBLE" || declaredType == u"REAL")
        return Target::Real;
    return Target::Text;
}

// Renders a Jet date and time as ISO text. A value at exactly midnight keeps only the date
// ("2020-05-01"); any other time is added after a space ("2020-05-01 13:45:00").
QString isoDateTime(const Jet::DateTimeParts &parts)
{
    const QString date = parts.date.toString(Qt::ISODate);
    return parts.time == QTime(0, 0) ? date : date + u' ' + parts.time.toString(QStringLiteral("HH:mm:ss"));
}

// Writes an amount held in ten-thousandths as plain decimal text, with trailing zeros of the
// fraction dropped. For example, -12340 gives magnitude 12340, whole part "1" and fraction 2340,
// which is chopped to "234", so the result is "-1.234".
QString plainCurrency(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // The magnitude is taken as -(x + 1) + 1 in unsigned arithmetic, so even the most negative
    // qint64 is negated without overflow.
    const quint64 magnitude = negative ? quint64(-(tenThousandths + 1)) + 1 : quint64(tenThousandths);
    QString text = QString::number(magnitude / 10000);
    const quint64 fraction = magnitude % 10000;
    if (fraction) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

// Records why a conversion failed, when the caller asked for it, and returns the empty optional.
// Callers can return its result directly.
std::optional<QVariant> fail(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

// One INSERT prepared on the engine itself: binding through QtSql builds a
// placeholder name per value, which costs more than the insert, and an import
// binds millions of values.
class BulkInsert {
public:
    // Reaches the sqlite3 handle behind the Qt connection and prepares the statement once. If
    // preparing fails it throws DbError with the engine's code and message, and no statement is
    // left to finalise.
    BulkInsert(Connection &connection, const QString &sql)
    {
        const QVariant handle = connection.database().driver()->handle();
        // The driver hands the handle back wrapped in a QVariant, and the cast reads the sqlite3
        // pointer stored in it.
        m_db = *static_cast<sqlite3 *const *>(handle.constData());
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            throw DbError(sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    ~BulkInsert() { sqlite3_finalize(m_statement); }
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // Binds one value by its 0-based column index. Null becomes SQL NULL, integers and doubles
    // keep their kind, and every other type is bound as its toString text. A refused bind throws
    // DbError.
    void bind(int index, const QVariant &value)
    {
        // SQLite numbers parameters from 1.
        const int position = index + 1;
        int result = SQLITE_OK;
        if (value.isNull()) {
            result = sqlite3_bind_null(m_statement, position);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
                result = sqlite3_bind_int64(m_statement, position, value.toLongLong());
                break;
            case QMetaType::Double:
                result = sqlite3_bind_double(m_statement, position, value.toDouble());
                break;
            default: {
                const QString text = value.toString();
                // The length is given in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes the
                // engine copy the text, because the local QString is gone before the row is
                // stepped.
                result = sqlite3_bind_text16(m_statement, position, text.utf16(), int(text.size() * 2),
                                             SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (result != SQLITE_OK)
            throw DbError(result, QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    // The engine's message when the row was refused, or the empty text.
    QString run()
    {
        // The message is read before sqlite3_reset. The reset clears the statement for the next
        // row but keeps its bindings, and every column is bound again for each row anyway.
        const int result = sqlite3_step(m_statement);
        const QString error = result == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_statement);
        return error;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

// How one source column feeds one target column. source is the column's index in the Jet table,
// target and declaredType come from the schema, money sends the value through amountInCents, and
// password makes the value hashed before it is stored.
struct ColumnPlan {
    int source = 0;
    QString target;
    QString declaredType;
    bool money = false;
    bool password = false;
};

// One planned table copy. The order of columns here is also the order of values handed to the
// readRows callback and of the INSERT's placeholders.
struct TablePlan {
    const Jet::Table *source = nullptr;
    const Schema::Table *target = nullptr;
    QList<ColumnPlan> columns;
    int idColumn = -1; // index into columns, for messages that name a row
};

// Runs a query and returns the first column of its first row. It returns an invalid QVariant when
// there is no row.
QVariant scalar(Connection &connection, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = connection.queryNative(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

// True when the query's first value is a positive count. A query that yields no row counts as
// zero.
bool exists(Connection &connection, const QString &sql, const QVariantList &values = {})
{
    return scalar(connection, sql, values).toLongLong() > 0;
}

// Makes a 14-character password for an added administrator. Each character is drawn from the
// system random generator.
QString newPassword()
{
    // No look-alike letters or digits: the user copies it from a message.
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < 14; ++i)
        password += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return password;
}

// Carries one import from start to finish. The report, the plans and the row counters are shared
// state that run, copyTable, addMissingRows and verify fill in that order. An instance is meant
// for a single call to run.
class Importer {
public:
    Importer(const QString &legacyPath, const QString &nativePath, const ProgressHandler &progress,
             std::chrono::milliseconds readingLimit)
        : m_progress(progress), m_readingLimit(readingLimit)
    {
        // Both paths are made absolute for the report and for the folder work. The path exactly as
        // given is kept beside them, because checkTarget tests that one for emptiness and for its
        // suffix.
        m_report.legacyPath = QFileInfo(legacyPath).absoluteFilePath();
        m_report.nativePath = QFileInfo(nativePath).absoluteFilePath();
        m_nativePathAsGiven = nativePath;
    }

    // Every check that could refuse the import happens before the reserved file exists. After that
    // point, any exception leaves the scope of temporary, and its destructor removes the
    // half-built file with its journals.
    Report run()
    {
        checkTarget();
        const QFileInfo target(m_report.nativePath);
        WorkFiles::removeLeftovers(target.absolutePath());
        checkReadable();
        try {
            m_reader = std::make_unique<Jet::Reader>(m_report.legacyPath);
        } catch (const Jet::Error &error) {
            throw Failure(error.description());
        }
        plan();

        try {
            // The file is reserved in the target's own folder, so that the final rename stays
            // inside one file system.
            WorkFiles::Reserved temporary(
                target.absolutePath(), WorkFiles::importPattern(target.completeBaseName()));
            {
                // The inner scope closes and destroys the connection before the rename, so the
                // file is no longer open when it is moved into place.
                Connection connection;
                connection.createInReserved(temporary.path());
                // The file is thrown away on any failure, so it needs no journal on
                // disk while it is filled; the log-in opens it in WAL mode as usual.
                connection.executeNative(QStringLiteral("PRAGMA journal_mode=MEMORY"));
                // A negative cache_size is a size in KiB, so this gives the bulk load a 64 MiB
                // page cache.
                connection.executeNative(QStringLiteral("PRAGMA cache_size=-65536"));
                // Schema creation, every insert, the index rebuild, the added rows and the
                // verification all run in one transaction. Nothing is committed unless
                // verification passes.
                connection.beginTrans();
                Schema::create(connection);
                // Indexes are built once over the loaded rows rather than row by row.
                const QStringList indexes = dropIndexes(connection);
                for (int i = 0; i < m_plans.size(); ++i)
                    copyTable(connection, m_plans.at(i), i);
                for (const QString &index : indexes)
                    connection.executeNative(index);
                // Seed rows are added after the copy, so that rows already present in the source
                // take precedence over them.
                addMissingRows(connection);
                verify(connection);
                if (!m_report.verified())
                    throw Failure(unreadRows() ? QStringLiteral("Some rows of the Access file could not be "
                                                                "read: the file is damaged or incomplete.")
                                               : QStringLiteral("The imported data do not match the Access "
                                                                "file."),
                                  false, m_report);
                connection.commitTrans();
                // The planner's first queries on the new file find statistics ready.
                Statistics::analyseAll(connection.database());
                connection.close();
            }
            // QFile::rename refuses an existing target, so nothing is ever overwritten.
            if (!QFile::rename(temporary.path(), target.absoluteFilePath()))
                throw Failure(QStringLiteral("The new file could not be put in place as '%1'.")
                                  .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
            // Only after a successful rename is the file kept. A Failure thrown from inside the
            // block passes through the handlers below unchanged.
            temporary.release();
        } catch (const Jet::Error &error) {
            // Reader and engine errors are turned into Failure carrying the report so far, so the
            // caller can still show which tables were read.
            throw Failure(error.description(), false, m_report);
        } catch (const DbError &error) {
            throw Failure(QStringLiteral("The new database could not be written: %1 (%2).")
                              .arg(error.description())
                              .arg(error.number()),
                          false, m_report);
        }
        return m_report;
    }

private:
    // Everything about the new file's name is checked before the Access file is
    // read: an import that could never be put in place does not start.
    void checkTarget()
    {
        // The file's name is checked before the Access file is opened. This includes the longest
        // name the import will ever make from it, so a run that would fail only at the end is
        // refused at the start.
        const QFileInfo target(m_report.nativePath);
        if (m_nativePathAsGiven.trimmed().isEmpty())
            throw Failure(QStringLiteral("No name was given for the new database file."));
        if (!m_nativePathAsGiven.endsWith(QLatin1String(".sqlite")))
            throw Failure(QStringLiteral("The name of the new database file must end in \".sqlite\", as the "
                                         "log-on expects: '%1'.")
                              .arg(QDir::toNativeSeparators(m_nativePathAsGiven)));
        if (target.exists())
            throw Failure(QStringLiteral("The file '%1' already exists; it is never overwritten.")
                              .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
        const QFileInfo folder(target.absolutePath());
        if (!folder.isDir())
            throw Failure(QStringLiteral("The folder '%1' does not exist.")
                              .arg(QDir::toNativeSeparators(target.absolutePath())));
        if (!folder.isWritable())
            throw Failure(QStringLiteral("Cannot write in the folder '%1'.")
                              .arg(QDir::toNativeSeparators(target.absolutePath())));
        // The longest name made from the target's is the journal of the hidden file
        // the import builds: ".name-import-XXXXXX-journal".
        const long nameMax = ::pathconf(QFile::encodeName(folder.absoluteFilePath()).constData(), _PC_NAME_MAX);
        const qsizetype limit = nameMax > 0 ? qsizetype(nameMax) : 255;
        const QByteArray longest =
            QFile::encodeName(WorkFiles::importPattern(target.completeBaseName())) + "-journal";
        if (longest.size() > limit) {
            // room is the limit minus what the work name adds to the target's name. For
            // "books.sqlite", the longest name is ".books-import-XXXXXX-journal": 28 bytes against
            // 12, so it adds 16, and with a 255-byte limit at most 239 are allowed.
            const qsizetype room = limit - (longest.size() - QFile::encodeName(target.fileName()).size());
            throw Failure(QStringLiteral("The name of the new database file is too long: in this folder it may "
                                         "have at most %1 characters.")
                              .arg(room));
        }
        const QByteArray longestPath = QFile::encodeName(target.absolutePath()) + '/' + longest;
        // The check uses >= because PATH_MAX counts the terminating NUL.
        if (longestPath.size() >= PATH_MAX)
            throw Failure(QStringLiteral("The path of the new database file is too long."));
    }

    // Checks in a child process that the source file can be read, within a time limit. A
    // readingLimit of zero or less means the limit is derived from the file's size.
    void checkReadable()
    {
        const std::chrono::milliseconds limit = m_readingLimit.count() > 0
            ? m_readingLimit
            : Jet::readingLimitFor(QFileInfo(m_report.legacyPath).size());
        Progress checking;
        checking.checking = true;
        const Jet::CheckOutcome outcome = Jet::checkInChildProcess(
            m_report.legacyPath, limit, [&] { return !m_progress || m_progress(checking); });
        if (outcome.result == Jet::CheckOutcome::Cancelled)
            cancelled();
        if (outcome.result != Jet::CheckOutcome::Readable)
            throw Failure(outcome.problem);
    }

    // Drops every index and returns the statements that make them again.
    static QStringList dropIndexes(Connection &connection)
    {
        // Names and statements are collected first, and the query is closed by its scope, before
        // the schema is changed by the DROP statements. Indexes with no sql, the ones SQLite makes
        // for UNIQUE and PRIMARY KEY, cannot be dropped and are left out.
        QStringList names;
        QStringList statements;
        {
            QSqlQuery query = connection.queryNative(QStringLiteral(
                "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
            while (query.next()) {
                names << query.value(0).toString();
                statements << query.value(1).toString();
            }
        }
        for (const QString &name : names)
            connection.executeNative(QStringLiteral("DROP INDEX %1").arg(name));
        return statements;
    }

    // Maps source tables to schema tables and their columns, and fills the report's lists of
    // skipped and absent items. It throws on a column kind that cannot be imported before any file
    // is made.
    void plan()
    {
        QSet<const Schema::Table *> planned;
        for (const Jet::Table &source : m_reader->tables()) {
            const Schema::Table *target = Schema::findTable(source.name);
            // A source table with no schema table, or one whose schema table is already planned,
            // is only listed in the report together with its stored row count.
            if (!target || planned.contains(target)) {
                m_report.skippedTables
                    << QStringLiteral("%1 (%2 rows)").arg(source.name).arg(source.storedRowCount);
                continue;
            }
            planned.insert(target);
            TablePlan plan{&source, target, {}, -1};
            for (int c = 0; c < source.columns.size(); ++c) {
                const Jet::Column &column = source.columns.at(c);
                const Schema::Column *match = nullptr;
                // Names are compared without regard to case. If several schema columns match, the
                // last one wins.
                for (const Schema::Column &candidate : target->columns)
                    if (candidate.name.compare(column.name, Qt::CaseInsensitive) == 0)
                        match = &candidate;
                // A second source column that maps onto a target column already planned is
                // skipped, not imported twice.
                const bool taken =
                    std::any_of(plan.columns.cbegin(), plan.columns.cend(),
                                [&](const ColumnPlan &p) { return match && p.target == match->name; });
                if (!match || taken) {
                    m_report.skippedColumns << source.name + u'.' + column.name;
                    continue;
                }
                if (column.type == Jet::Type::Binary || column.type == Jet::Type::OleObject
                    || column.type == Jet::Type::Other)
                    throw Failure(QStringLiteral("The column '%1' of table '%2' holds %3 values, which "
                                                 "cannot be imported.")
                                      .arg(column.name, source.name, Jet::typeName(column.type)));
                // idColumn indexes plan.columns, not the source columns, because rowName looks it
                // up in the values the reader hands back.
                if (match->name == u"id")
                    plan.idColumn = int(plan.columns.size());
                plan.columns.append({c, match->name, match->type, targetOf(match->type) == Target::Money,
                                     target->name == kUsers && match->name == kPassword});
            }
            // The overall total counts only the tables that are copied, and it uses their stored
            // row counts.
            m_rowsTotal += source.storedRowCount;
            m_plans.append(plan);
        }
        for (const Schema::Table &table : Schema::tables())
            if (!planned.contains(&table))
                m_report.absentTables << table.name;
    }

    // Sends one progress report and returns whether to go on. It always returns true when there is
    // no handler. tableNumber is counted from 1.
    bool report(const TablePlan &plan, int index, qint64 rows, bool finished)
    {
        if (!m_progress)
            return true;
        Progress progress;
        progress.table = plan.target->name;
        progress.tableNumber = index + 1;
        progress.tableCount = int(m_plans.size());
        progress.tableRows = rows;
        progress.tableTotal = plan.source->storedRowCount;
        progress.rowsDone = m_rowsDone;
        progress.rowsTotal = m_rowsTotal;
        progress.tableFinished = finished;
        return m_progress(progress);
    }

    // Aborts the import by throwing. It is the only place that passes true as Failure's second
    // argument.
    void cancelled()
    {
        throw Failure(QStringLiteral("The import was cancelled: no new database file was written, and "
                                     "the Access file was not changed."),
                      true);
    }

    // Copies one table through a single prepared INSERT and records a TableCheck with its stored
    // row count, the rows it read and, for each money column, the cents it read.
    void copyTable(Connection &connection, const TablePlan &plan, int index)
    {
        TableCheck check;
        check.table = plan.target->name;
        check.storedRows = plan.source->storedRowCount;
        QStringList names;
        QStringList marks;
        QList<int> sourceColumns;
        QList<int> moneyIndex;
        for (const ColumnPlan &column : plan.columns) {
            names << column.target;
            marks << QStringLiteral("?");
            sourceColumns << column.source;
            // moneyIndex maps each plan column to its slot in check.sums, with -1 for columns that
            // are not money. For example, columns id, price, name and tax give [-1, 0, -1, 1].
            moneyIndex << (column.money ? int(check.sums.size()) : -1);
            if (column.money)
                check.sums.append({column.target, 0, 0});
        }
        if (!report(plan, index, 0, false))
            cancelled();
        // Users without ids of their own are numbered from 2, so that an administrator
        // added later can have the id 1 that the program protects.
        if (plan.target->name == kUsers && plan.idColumn < 0)
            connection.executeNative(
                QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('users', 1)"));

        if (!plan.columns.isEmpty()) {
            BulkInsert insert(connection,
                              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(plan.target->name, names.join(QStringLiteral(", ")),
                                       marks.join(QStringLiteral(", "))));
            qint64 rows = 0;
            // The reader returns how many rows it delivered. The callback's values come in the
            // order of sourceColumns, and returning true asks for the next row.
            check.readRows = m_reader->readRows(
                *plan.source, sourceColumns, [&](const QList<Jet::Value> &values, const Jet::RowPlace &) {
                    for (qsizetype i = 0; i < values.size(); ++i)
                        insert.bind(int(i), storedValue(plan, int(i), values, rows, check, moneyIndex));
                    if (const QString error = insert.run(); !error.isEmpty())
                        throw Failure(QStringLiteral("%1 of table '%2' could not be stored: %3.")
                                          .arg(rowName(plan, values, rows), plan.source->name, error));
                    // rows counts within this table for the every-250-rows report and for rowName.
                    // m_rowsDone counts across all tables.
                    ++rows;
                    ++m_rowsDone;
                    if (rows % kRowsPerBatch == 0 && !report(plan, index, rows, false))
                        cancelled();
                    return true;
                });
        } else {
            // A table with none of the known columns still has its rows counted.
            check.readRows = m_reader->readRows(
                *plan.source, {}, [](const QList<Jet::Value> &, const Jet::RowPlace &) { return true; });
        }
        // The check is appended after the rows are read, so readRows holds the reader's count.
        // importedRows is filled later by verify.
        m_report.checks.append(check);
        if (!report(plan, index, check.readRows, true))
            cancelled();
    }

    // Names a row for messages: by its id when the id value is an integer, otherwise by its
    // 1-based position, so position 0 gives "Row 1".
    QString rowName(const TablePlan &plan, const QList<Jet::Value> &values, qint64 position) const
    {
        if (plan.idColumn >= 0 && values.at(plan.idColumn).kind == Jet::Value::Integer)
            return QStringLiteral("The row with id %1").arg(values.at(plan.idColumn).integer);
        return QStringLiteral("Row %1").arg(position + 1);
    }

    // Turns one read value into what is bound for column i. Money columns also add the amount to
    // the table's source sum, and the password column is hashed.
    QVariant storedValue(const TablePlan &plan, int i, const QList<Jet::Value> &values, qint64 position,
                         TableCheck &check, const QList<int> &moneyIndex)
    {
        const ColumnPlan &column = plan.columns.at(i);
        const Jet::Value &value = values.at(i);
        if (value.isNull())
            return QVariant();
        if (column.money) {
            bool rounded = false;
            const std::optional<qint64> cents = amountInCents(value, &rounded);
            if (!cents) {
                // A blank text in a money column is stored as NULL rather than refused. Any other
                // failure names the row and the problem.
                if (value.kind == Jet::Value::Text && value.text.trimmed().isEmpty())
                    return QVariant();
                throw Failure(QStringLiteral("%1 of table '%2' has in column '%3' %4.")
                                  .arg(rowName(plan, values, position), plan.source->name, column.target,
                                       amountProblem(value)));
            }
            if (rounded)
                ++m_report.amountsRounded;
            // The cents are added after rounding. verify rounds the stored doubles back to cents
            // the same way, so the two sums meet exactly.
            check.sums[moneyIndex.at(i)].sourceCents += *cents;
            return Money::fromCents(*cents).toDouble();
        }
        QString problem;
        const std::optional<QVariant> converted = convertValue(value, column.declaredType, &problem);
        if (!converted)
            throw Failure(
                QStringLiteral("%1 of table '%2', column '%3': %4.")
                    .arg(rowName(plan, values, position), plan.source->name, column.target, problem));
        // Only non-null passwords are hashed and counted, after normalising. An empty text is
        // still hashed.
        if (column.password && !converted->isNull()) {
            ++m_report.passwordsHashed;
            return Passwords::hash(Passwords::normalise(converted->toString()));
        }
        return *converted;
    }

    // Adds the seed rows the program needs that the import did not bring. Each one is recorded
    // through added(), so verify can leave it out of the imported counts.
    void addMissingRows(Connection &connection)
    {
        // Settings are known by their code, whatever their id.
        for (const Schema::SeedSetting &row : Schema::seedSettings()) {
            // An empty backup folder is the default, so an imported file runs without
            // the row; the Access file's settings stay exactly those it had.
            if (row.code == u"BackupFolder")
                continue;
            if (exists(connection, QStringLiteral("SELECT COUNT(*) FROM Settings WHERE code = ?"), {row.code}))
                continue;
            QVariant id = row.id;
            // If the seed's own id is already used by another setting, the next id after the
            // largest is taken instead.
            if (exists(connection, QStringLiteral("SELECT COUNT(*) FROM Settings WHERE id = ?"), {id}))
                id = scalar(connection, QStringLiteral("SELECT MAX(id) + 1 FROM Settings"));
            connection.executeNative(
                QStringLiteral("INSERT INTO Settings (id, code, description, value) VALUES (?, ?, ?, ?)"),
                {id, row.code, row.description, row.value});
            added(QStringLiteral("Settings"), QStringLiteral("Settings \"%1\"").arg(row.code));
        }

        // The fixed codes are known by their ids.
        for (const Schema::SeedCode &row : Schema::seedCodes()) {
            if (exists(connection, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(row.table),
                       {row.id}))
                continue;
            connection.executeNative(QStringLiteral("INSERT INTO %1 (id, code) VALUES (?, ?)").arg(row.table),
                                     {row.id, row.code});
            added(row.table, QStringLiteral("%1 %2 \"%3\"").arg(row.table).arg(row.id).arg(row.code));
        }

        // An administrator is added only when no user has IsAdmin = 1.
        if (exists(connection, QStringLiteral("SELECT COUNT(*) FROM users WHERE IsAdmin = 1")))
            return;
        QString name = QStringLiteral("admin");
        // Picks the first free user name out of "admin", "admin2", "admin3" and so on.
        for (int n = 2;
             exists(connection, QStringLiteral("SELECT COUNT(*) FROM users WHERE UserName = ?"), {name}); ++n)
            name = QStringLiteral("admin%1").arg(n);
        // The administrator takes id 1 when it is free. Otherwise NULL is bound and the table
        // hands out the next id.
        const bool firstFree = !exists(connection, QStringLiteral("SELECT COUNT(*) FROM users WHERE id = 1"));
        const QString password = newPassword();
        connection.executeNative(
            QStringLiteral("INSERT INTO users (id, UserName, Password, FirstName, LastName, IsAdmin) "
                           "VALUES (?, ?, ?, ?, ?, 1)"),
            {firstFree ? QVariant(1) : QVariant(), name, Passwords::hash(password), QStringLiteral("System"),
             QStringLiteral("Administrator")});
        // The plain password is kept only in the report, for summary to show once. The table holds
        // its hash.
        m_report.addedAdministrator = name;
        m_report.addedAdministratorPassword = password;
        added(kUsers, QStringLiteral("users \"%1\" (administrator)").arg(name));
    }

    // True when any table gave fewer or more rows than it declared. run uses it to pick between
    // the two failure messages.
    bool unreadRows() const
    {
        return std::any_of(m_report.checks.cbegin(), m_report.checks.cend(),
                           [](const TableCheck &check) { return check.readRows != check.storedRows; });
    }

    // Counts a row the program added to a table and describes it for the report.
    void added(const QString &table, const QString &description)
    {
        m_addedPerTable[table] += 1;
        m_report.addedRows << description;
    }

    // Fills each check from the new file. The row count has the added rows taken away, and each
    // money sum is rounded to cents.
    void verify(Connection &connection)
    {
        for (TableCheck &check : m_report.checks) {
            check.importedRows =
                scalar(connection, QStringLiteral("SELECT COUNT(*) FROM %1").arg(check.table)).toLongLong()
                - m_addedPerTable.value(check.table);
            for (MoneySum &sum : check.sums)
                sum.importedCents =
                    scalar(connection,
                           QStringLiteral("SELECT COALESCE(SUM(CAST(ROUND(%1 * 100) AS INTEGER)), 0) FROM %2")
                               .arg(sum.column, check.table))
                        .toLongLong();
        }
    }

    // The path exactly as the caller gave it, before it is made absolute.
    QString m_nativePathAsGiven;
    ProgressHandler m_progress;
    std::chrono::milliseconds m_readingLimit;
    Report m_report;
    std::unique_ptr<Jet::Reader> m_reader;
    QList<TablePlan> m_plans;
    // Rows added per table by addMissingRows, which verify takes away from the counts.
    QHash<QString, qint64> m_addedPerTable;
    qint64 m_rowsTotal = 0;
    qint64 m_rowsDone = 0;
};

// Pads a cell to width. The right flag right-aligns it, which the table uses for numbers.
QString padded(const QString &text, int width, bool right = false)
{
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

} // namespace

// A table passes when the stored, read and imported counts are all equal and every money sum
// matches. A table with no money columns is judged on its counts alone.
bool TableCheck::passed() const
{
    if (storedRows != readRows || readRows != importedRows)
        return false;
    return std::all_of(sums.cbegin(), sums.cend(),
                       [](const MoneySum &sum) { return sum.sourceCents == sum.importedCents; });
}

// Holds when every table passed. An empty list of checks also counts as verified.
bool Report::verified() const
{
    return std::all_of(checks.cbegin(), checks.cend(),
                       [](const TableCheck &check) { return check.passed(); });
}

qint64 Report::importedRowCount() const
{
    qint64 rows = 0;
    for (const TableCheck &check : checks)
        rows += check.importedRows;
    return rows;
}

// Lays out the checks as an aligned text table, one line per table. A table with several money
// columns gets one line for each: the first line carries the counts, and the later lines repeat
// only the result.
QString Report::verificationTable() const
{
    const QStringList heading = {QStringLiteral("Table"),         QStringLiteral("In file"),
                                 QStringLiteral("Read"),          QStringLiteral("Imported"),
                                 QStringLiteral("Amount column"), QStringLiteral("Sum in file"),
                                 QStringLiteral("Sum imported"),  QStringLiteral("Check")};
    QList<QStringList> lines;
    for (const TableCheck &check : checks) {
        const QString result = check.passed() ? QStringLiteral("ok") : QStringLiteral("DIFFERENT");
        QStringList line = {check.table,
                            QString::number(check.storedRows),
                            QString::number(check.readRows),
                            QString::number(check.importedRows),
                            QString(),
                            QString(),
                            QString(),
                            result};
        if (check.sums.isEmpty()) {
            lines << line;
            continue;
        }
        for (qsizetype i = 0; i < check.sums.size(); ++i) {
            const MoneySum &sum = check.sums.at(i);
            if (i > 0)
                line = {QString(), QString(), QString(), QString(), QString(), QString(), QString(), result};
            line[4] = sum.column;
            line[5] = Money::fromCents(sum.sourceCents).toFixed();
            line[6] = Money::fromCents(sum.importedCents).toFixed();
            lines << line;
        }
    }
    QList<int> widths;
    // Each column is as wide as its widest cell, heading included.
    for (const QString &title : heading)
        widths << int(title.size());
    for (const QStringList &line : lines)
        for (int i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], int(line.at(i).size()));
    auto format = [&](const QStringList &line) {
        QStringList cells;
        for (int i = 0; i < line.size(); ++i)
            cells << padded(line.at(i), widths.at(i), i == 1 || i == 2 || i == 3 || i == 5 || i == 6);
        return cells.join(QStringLiteral("  ")).trimmed();
    };
    QStringList text = {format(heading)};
    for (const QStringList &line : lines)
        text << format(line);
    return text.join(u'\n');
}

// Builds the report text with lines joined by the separator the caller gives. The sentences about
// passwords, rounding, skipped or absent items and the added administrator appear only when there
// is something to say.
QString Report::summary(const QString &lineBreak) const
{
    QStringList lines;
    lines << QStringLiteral(
                 "The Access file '%1' was imported into the new database '%2': %3 rows in %4 tables.")
                 .arg(QDir::toNativeSeparators(legacyPath), QDir::toNativeSeparators(nativePath))
                 .arg(importedRowCount())
                 .arg(checks.size());
    lines << QString() << QStringLiteral("Verification:") << verificationTable().split(u'\n');
    lines << QString();
    if (passwordsHashed)
        lines << QStringLiteral("%1 passwords were protected; users log on with their old passwords.")
                     .arg(passwordsHashed);
    if (amountsRounded)
        lines << QStringLiteral("%1 amounts held fractions of a cent and were rounded to the cent.")
                     .arg(amountsRounded);
    if (!skippedTables.isEmpty())
        lines << QStringLiteral("Tables not imported (unknown to this program): %1.")
                     .arg(skippedTables.join(QStringLiteral(", ")));
    if (!skippedColumns.isEmpty())
        lines << QStringLiteral("Columns not imported (unknown to this program): %1.")
                     .arg(skippedColumns.join(QStringLiteral(", ")));
    if (!absentTables.isEmpty())
        lines << QStringLiteral("Tables missing from the Access file (left empty): %1.")
                     .arg(absentTables.join(QStringLiteral(", ")));
    if (!addedRows.isEmpty())
        lines << QStringLiteral("Rows the program needs were added: %1.")
                     .arg(addedRows.join(QStringLiteral(", ")));
    if (!addedAdministrator.isEmpty())
        lines << QStringLiteral("No administrator was found, so the administrator '%1' was added with the "
                                "password '%2'. Note it now and change it after logging on.")
                     .arg(addedAdministrator, addedAdministratorPassword);
    lines << QStringLiteral("The Access file was not changed.");
    return lines.join(lineBreak);
}

Report importFile(const QString &legacyPath, const QString &nativePath, const ProgressHandler &progress,
                  std::chrono::milliseconds readingLimit)
{
    return Importer(legacyPath, nativePath, progress, readingLimit).run();
}

// Proposes a .sqlite name beside the source file that does not exist yet. "books.mdb" gives
// "books.sqlite", then "books (2).sqlite", "books (3).sqlite" and so on. The name is only free at
// the moment it is checked.
QString freeNativePathBeside(const QString &legacyPath)
{
    const QFileInfo legacy(legacyPath);
    const QString folder = legacy.absolutePath() + u'/';
    const QString base = legacy.completeBaseName();
    QString candidate = folder + base + QStringLiteral(".sqlite");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = folder + QStringLiteral("%1 (%2).sqlite").arg(base).arg(n);
    return candidate;
}

// Converts one value to whole cents and returns nothing when it is not a number or is beyond
// kLargestCents. The flag, when given, tells whether a fraction of a cent was rounded away.
std::optional<qint64> amountInCents(const Jet::Value &value, bool *roundedAway)
{
    if (roundedAway)
        *roundedAway = false;
    switch (value.kind) {
    case Jet::Value::Currency: {
        // Currency is held in ten-thousandths, so dividing by 100 gives cents and the remainder is
        // rounded half away from zero. For example, 12345 (1.2345) gives 123 cents, and 12355
        // gives 124. Either way the flag is set.
        const qint64 whole = value.integer / 100;
        const qint64 rest = value.integer % 100;
        const qint64 cents = whole + (rest >= 50 ? 1 : rest <= -50 ? -1 : 0);
        if (cents > kLargestCents || cents < -kLargestCents)
            return std::nullopt;
        if (roundedAway)
            *roundedAway = rest != 0;
        return cents;
    }
    case Jet::Value::Integer:
        // The range is checked before multiplying by 100, so the product cannot overflow.
        if (value.integer > kLargestCents / 100 || value.integer < -kLargestCents / 100)
            return std::nullopt;
        return value.integer * 100;
    case Jet::Value::Real:
    case Jet::Value::Text: {
        double number = value.real;
        if (value.kind == Jet::Value::Text) {
            bool ok = false;
            number = value.text.trimmed().toDouble(&ok);
            if (!ok)
                return std::nullopt;
        }
        // NaN, infinities and amounts too large are refused before llround, which would otherwise
        // have no qint64 to return.
        if (!std::isfinite(number) || std::fabs(number) * 100.0 > double(kLargestCents))
            return std::nullopt;
        const double scaled = number * 100.0;
        const qint64 cents = std::llround(scaled);
        // A double holding 0.1 is 0.1000000000000000055...: only a real third
        // decimal counts as a fraction of a cent.
        if (roundedAway)
            *roundedAway = std::fabs(scaled - double(cents)) > 1e-6 * std::max(1.0, std::fabs(scaled));
        return cents;
    }
    default: return std::nullopt;
    }
}

// Describes a money value that amountInCents refused. A value that can be read as a finite number
// can only have been refused for its size. Anything else, such as unreadable text, NaN or another
// kind, is reported as not a number.
QString amountProblem(const Jet::Value &value)
{
    QString amount;
    switch (value.kind) {
    case Jet::Value::Currency: amount = plainCurrency(value.integer); break;
    case Jet::Value::Integer: amount = QString::number(value.integer); break;
    case Jet::Value::Real:
        if (std::isfinite(value.real))
            amount = QString::number(value.real, 'f', 2);
        break;
    case Jet::Value::Text: {
        bool ok = false;
        const double number = value.text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            amount = value.text.trimmed();
        break;
    }
    default: break;
    }
    if (amount.isEmpty())
        return QStringLiteral("an amount that is not a number");
    return QStringLiteral("the amount %1, more than the largest amount the program keeps exactly to the cent "
                          "(%2)")
        .arg(amount, Money::fromCents(kLargestCents).toFixed());
}

// Converts a read value for a column of the given declared type. It returns a null QVariant for
// NULL and for blank text in a column that is not text, and an empty optional, with problem set,
// when the value cannot be stored.
std::optional<QVariant> convertValue(const Jet::Value &value, const QString &declaredType, QString *problem)
{
    if (value.isNull())
        return QVariant();
    if (value.kind == Jet::Value::Unsupported)
        return fail(problem, QStringLiteral("the value is of a kind that cannot be imported"));
    const Target target = targetOf(declaredType);
    const bool blankText = value.kind == Jet::Value::Text && value.text.trimmed().isEmpty();
    if (blankText && target != Target::Text)
        return QVariant();

    switch (target) {
    case Target::Text:
        switch (value.kind) {
        case Jet::Value::Text: return QVariant(value.text);
        // Numbers, currency and dates put into a text column become their plain text forms, so
        // nothing is lost.
        case Jet::Value::Integer: return QVariant(QString::number(value.integer));
        case Jet::Value::Bool: return QVariant(QString::number(value.integer));
        case Jet::Value::Currency: return QVariant(plainCurrency(value.integer));
        case Jet::Value::Real:
            // The shortest form that reads back as the same double.
            return QVariant(QString::number(value.real, 'g', QLocale::FloatingPointShortest));
        case Jet::Value::DateTime: {
            const Jet::DateTimeParts parts = Jet::dateTimeParts(value.real);
            if (!parts.date.isValid())
                return fail(problem, QStringLiteral("the date is out of range"));
            return QVariant(isoDateTime(parts));
        }
        default: break;
        }
        break;
    case Target::Integer:
        switch (value.kind) {
        case Jet::Value::Integer:
        case Jet::Value::Bool: return QVariant(value.integer);
        case Jet::Value::Currency:
            // A currency fits an integer column only when it is whole. 50000 ten-thousandths is
            // stored as 5, and 12500 is refused as "1.25".
            if (value.integer % 10000 == 0)
                return QVariant(value.integer / 10000);
            return fail(problem,
                        QStringLiteral("%1 is not a whole number").arg(plainCurrency(value.integer)));
        case Jet::Value::Real:
            // The 9e15 bound stays below 2^53, so every double that passes is an exact integer.
            if (std::isfinite(value.real) && value.real == std::trunc(value.real)
                && std::fabs(value.real) < 9.0e15)
                return QVariant(qint64(value.real));
            return fail(problem, QStringLiteral("%1 is not a whole number").arg(value.real));
        case Jet::Value::Text: {
            bool ok = false;
            const qint64 number = value.text.trimmed().toLongLong(&ok);
            if (ok)
                return QVariant(number);
            return fail(problem, QStringLiteral("'%1' is not a whole number").arg(value.text));
        }
        default: break;
        }
        break;
    case Target::Date:
        if (value.kind == Jet::Value::DateTime) {
            const Jet::DateTimeParts parts = Jet::dateTimeParts(value.real);
            if (!parts.date.isValid())
                return fail(problem, QStringLiteral("the date is out of range"));
            return QVariant(parts.date.toString(Qt::ISODate));
        }
        if (value.kind == Jet::Value::Text) {
            const QString text = value.text.trimmed();
            // The formats are tried in order. A date with a time keeps only its date.
            for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd-MM-yyyy"),
                                          QStringLiteral("yyyy-MM-dd HH:mm:ss")}) {
                const QDateTime parsed = QDateTime::fromString(text, format);
                if (parsed.isValid())
                    return QVariant(parsed.date().toString(Qt::ISODate));
            }
            return fail(problem, QStringLiteral("'%1' is not a date").arg(value.text));
        }
        break;
    case Target::Money: {
        // The same conversion as the money path in storedValue, but without counting rounded
        // amounts or adding to any sum.
        const std::optional<qint64> cents = amountInCents(value);
        if (cents)
            return QVariant(Money::fromCents(*cents).toDouble());
        return fail(problem, QStringLiteral("it holds %1").arg(amountProblem(value)));
    }
    case Target::Boolean:
        // Any nonzero integer is stored as 1.
        if (value.kind == Jet::Value::Bool || value.kind == Jet::Value::Integer)
            return QVariant(value.integer != 0 ? 1 : 0);
        if (value.kind == Jet::Value::Text) {
            const QString text = value.text.trimmed().toLower();
            if (text == u"yes" || text == u"true" || text == u"1" || text == u"-1")
                return QVariant(1);
            if (text == u"no" || text == u"false" || text == u"0")
                return QVariant(0);
            return fail(problem, QStringLiteral("'%1' is neither yes nor no").arg(value.text));
        }
        break;
    case Target::Real:
        if (value.kind == Jet::Value::Real)
            return QVariant(value.real);
        if (value.kind == Jet::Value::Integer)
            return QVariant(double(value.integer));
        if (value.kind == Jet::Value::Currency)
            return QVariant(double(value.integer) / 10000.0);
        break;
    }
    // Reached for every kind a target does not handle, for example a date put into a boolean
    // column.
    return fail(problem, QStringLiteral("the value does not fit a %1 column").arg(declaredType));
}

} // namespace LegacyImport
