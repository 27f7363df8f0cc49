#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>
#include <stdexcept>

// Read-only access to an Access (Jet 3 / Jet 4) file through libmdb. The reader
// never opens the file for writing, reads the null state of every value from the
// row itself (so NULL and an empty text stay apart) and decodes text and memos in
// full, whatever their length.
namespace Jet {

// A file that cannot be read: not a Jet file, truncated, damaged.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    QString description() const { return m_description; }

private:
    QString m_description;
};

enum class Type {
    Boolean,
    Byte,
    Integer,
    LongInteger,
    Currency,
    Single,
    Double,
    DateTime,
    Binary,
    Text,
    OleObject,
    Memo,
    ReplicationId,
    Decimal,
    Other
};
QString typeName(Type type);

struct Column {
    QString name;
    Type type = Type::Other;
    int nullBit = 0; // position of the column in each row's null mask
};

struct Table {
    QString name;
    quint32 definitionPage = 0;
    // The row count the file keeps in the table's definition; the import checks
    // what it read against it.
    qint64 storedRowCount = 0;
    QList<Column> columns;
};

// One cell. Currency stays in ten-thousandths, as the file holds it, so no cent is
// lost on the way; dates stay Jet day numbers until the target column is known.
struct Value {
    enum Kind { Null, Bool, Integer, Currency, Real, DateTime, Text, Unsupported };
    Kind kind = Null;
    qint64 integer = 0; // Bool (0/1), Integer, Currency (1/10000)
    double real = 0; // Real, DateTime (days since 30 December 1899)
    QString text; // Text (also memos and decimals as written)
    bool isNull() const { return kind == Null; }
};

// Where a row lies in the file; tests use it to prepare damaged copies.
struct RowPlace {
    quint32 page = 0;
    int start = 0; // offset of the row inside its page
    int size = 0;
};

class Reader {
public:
    // Opens the file read-only and reads its catalog; throws Error.
    explicit Reader(const QString &path);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    int jetVersion() const { return m_jetVersion; } // 3 or 4
    int pageSize() const { return m_pageSize; }
    // The user tables, in catalog order.
    const QList<Table> &tables() const { return m_tables; }

    // Hands each stored row to onRow with the values of the chosen columns (indexes
    // into table.columns), in that order. onRow returns false to stop early.
    // Returns the number of rows handed over; throws Error on a damaged row.
    using RowHandler = std::function<bool(const QList<Value> &values, const RowPlace &place)>;
    qint64 readRows(const Table &table, const QList<int> &columns, const RowHandler &onRow);

private:
    struct Handles;
    Handles *m_handles = nullptr;
    int m_jetVersion = 0;
    int m_pageSize = 0;
    qint64 m_pageCount = 0;
    QList<Table> m_tables;
};

// The text of a Jet 4 value: UTF-16 little-endian, or "compressed" when it starts
// with FF FE (single bytes for Latin-1 runs, 00 toggling to UTF-16 and back).
QString decodeJet4Text(const char *data, qsizetype size);

// A Jet date/time: whole days since 30 December 1899, the fraction the time of day
// (the fraction keeps its sign away from zero for days before that date).
struct DateTimeParts {
    QDate date;
    QTime time;
};
DateTimeParts dateTimeParts(double jetDays);

} // namespace Jet
