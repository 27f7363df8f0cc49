/*
 * Reads the tables of a Jet 3 or Jet 4 Access file through libmdb, refusing what a damaged file
 * would make it misread. The Reader constructor checks the header, version and size itself before
 * libmdb opens the file. It then collects the user tables and their columns, keeping libmdb's
 * table definitions in Handles in the same order as m_tables. readRows walks a table's data pages
 * and checks each row's layout before libmdb takes it apart. It decodes the chosen columns into
 * Values, memos and Jet 3 code-page text included, and hands them to the caller a page at a time.
 * QuietLibrary silences libmdb's printing while it works.
 */
#include "legacy/jetreader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <mdbtools.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace Jet {

namespace {

// kOffsetMask keeps the offset bits of an entry in a page's row table and kDeletedRow is the bit
// marking the row deleted. kMemoHeader is the size of the part of a memo value that lies in the
// row before any inline text.
constexpr int kOffsetMask = 0x1fff;
constexpr int kDeletedRow = 0x4000;
constexpr int kMemoHeader = 12;
// Jet keeps dates between the years 100 and 9999.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.0;

// Messages name only the file, never its full path.
QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}

Error damaged(const QString &what)
{
    return Error(QStringLiteral("The Access file is damaged: %1.").arg(what));
}

// Rows are numbered as the user would count them, deleted ones left out.
Error unreadableRow(const QString &table, qint64 position, quint32 page, const QString &why = {})
{
    QString what = QStringLiteral("row %1 of table '%2' (on page %3) cannot be read")
                       .arg(position)
                       .arg(table)
                       .arg(page);
    if (!why.isEmpty())
        what += QStringLiteral(" (%1)").arg(why);
    return damaged(what);
}

// Little-endian reads of page bytes at any alignment; the floating-point forms reinterpret the
// bits without converting them.
quint16 le16(const unsigned char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 le32(const unsigned char *p)
{
    return qFromLittleEndian<quint32>(p);
}
qint64 le64(const unsigned char *p)
{
    return qFromLittleEndian<qint64>(p);
}
double leDouble(const unsigned char *p)
{
    return std::bit_cast<double>(qFromLittleEndian<quint64>(p));
}
float leFloat(const unsigned char *p)
{
    return std::bit_cast<float>(qFromLittleEndian<quint32>(p));
}

// A libmdb type not listed becomes Other, whose values decodeRow gives as Unsupported.
Type typeOf(int libmdbType)
{
    switch (libmdbType) {
    case MDB_BOOL: return Type::Boolean;
    case MDB_BYTE: return Type::Byte;
    case MDB_INT: return Type::Integer;
    case MDB_LONGINT: return Type::LongInteger;
    case MDB_MONEY: return Type::Currency;
    case MDB_FLOAT: return Type::Single;
    case MDB_DOUBLE: return Type::Double;
    case MDB_DATETIME: return Type::DateTime;
    case MDB_BINARY: return Type::Binary;
    case MDB_TEXT: return Type::Text;
    case MDB_OLE: return Type::OleObject;
    case MDB_MEMO: return Type::Memo;
    case MDB_REPID: return Type::ReplicationId;
    case MDB_NUMERIC: return Type::Decimal;
    default: return Type::Other;
    }
}

// The bytes a value of this type takes in a row: what the reader reads of it.
int fixedSize(Type type)
{
    // Zero means no minimum: values of such types (text, memo, Boolean and the rest) are checked
    // only against the row's bounds.
    switch (type) {
    case Type::Byte: return 1;
    case Type::Integer: return 2;
    case Type::LongInteger:
    case Type::Single: return 4;
    case Type::Currency:
    case Type::Double:
    case Type::DateTime: return 8;
    case Type::ReplicationId: return 16;
    case Type::Decimal: return 17;
    default: return 0;
    }
}

// Jet 3 keeps text in the code page of the file; glibc's iconv knows them all.
class CodePageDecoder {
public:
    // A code page of zero or less falls back to CP1252, as does a name iconv does not know; if
    // even that fails, decode reads the bytes as Latin-1.
    explicit CodePageDecoder(int codePage)
    {
        const QByteArray name =
            codePage > 0 ? QByteArray("CP") + QByteArray::number(codePage) : QByteArray("CP1252");
        m_iconv = iconv_open("UTF-16LE", name.constData());
        if (m_iconv == iconv_t(-1))
            m_iconv = iconv_open("UTF-16LE", "CP1252");
    }
    ~CodePageDecoder()
    {
        if (m_iconv != iconv_t(-1))
            iconv_close(m_iconv);
    }
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;

    QString decode(const char *data, qsizetype size)
    {
        if (m_iconv == iconv_t(-1))
            return QString::fromLatin1(data, size);
        // Resets the converter's shift state so that one text's conversion cannot affect the next.
        iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(size * 4 + 4, Qt::Uninitialized);
        char *in = const_cast<char *>(data);
        size_t inLeft = size_t(size);
        char *outPtr = out.data();
        size_t outLeft = size_t(out.size());
        // A byte sequence the code page cannot map, or a multibyte character cut short, fails the
        // whole conversion and is reported as damage.
        if (iconv(m_iconv, &in, &inLeft, &outPtr, &outLeft) == size_t(-1))
            throw damaged(QStringLiteral("a text is not valid in the file's code page"));
        const qsizetype bytes = out.size() - qsizetype(outLeft);
        // The UTF-16LE bytes iconv produced are turned into a QString by the same routine that
        // reads Jet 4 text.
        return decodeJet4Text(out.constData(), bytes);
    }

private:
    iconv_t m_iconv = iconv_t(-1);
};

// libmdb reports trouble by printing to standard output and error; this program
// reports it in its own words, and the command line's output must stay readable.
class QuietLibrary {
public:
    // Pending output is flushed first so it reaches the real streams, not /dev/null. The originals
    // are duplicated and restored in the destructor; if /dev/null cannot be opened nothing is
    // redirected and the destructor only flushes.
    QuietLibrary()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sink < 0)
            return;
        m_out = ::dup(STDOUT_FILENO);
        m_err = ::dup(STDERR_FILENO);
        ::dup2(sink, STDOUT_FILENO);
        ::dup2(sink, STDERR_FILENO);
        ::close(sink);
    }
    ~QuietLibrary()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        if (m_out >= 0) {
            ::dup2(m_out, STDOUT_FILENO);
            ::close(m_out);
        }
        if (m_err >= 0) {
            ::dup2(m_err, STDERR_FILENO);
            ::close(m_err);
        }
    }
    QuietLibrary(const QuietLibrary &) = delete;
    QuietLibrary &operator=(const QuietLibrary &) = delete;

private:
    int m_out = -1;
    int m_err = -1;
};

} // namespace

QString typeName(Type type)
{
    switch (type) {
    case Type::Boolean: return QStringLiteral("Yes/No");
    case Type::Byte: return QStringLiteral("Byte");
    case Type::Integer: return QStringLiteral("Integer");
    case Type::LongInteger: return QStringLiteral("Long Integer");
    case Type::Currency: return QStringLiteral("Currency");
    case Type::Single: return QStringLiteral("Single");
    case Type::Double: return QStringLiteral("Double");
    case Type::DateTime: return QStringLiteral("Date/Time");
    case Type::Binary: return QStringLiteral("Binary");
    case Type::Text: return QStringLiteral("Text");
    case Type::OleObject: return QStringLiteral("OLE Object");
    case Type::Memo: return QStringLiteral("Memo");
    case Type::ReplicationId: return QStringLiteral("Replication ID");
    case Type::Decimal: return QStringLiteral("Decimal");
    case Type::Other: break;
    }
    return QStringLiteral("unknown type");
}

// Jet 4 text is plain UTF-16LE or, when it starts with FF FE, compressed. Each later byte is one
// character until a zero byte switches to two-byte characters, and the next zero switches back. FF
// FE 41 42 00 43 00 gives "ABC".
QString decodeJet4Text(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
        QString text;
        text.reserve(size);
        bool compressed = true;
        qsizetype i = 2;
        while (i < size) {
            if (bytes[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text += QChar(char16_t(bytes[i]));
                ++i;
            } else if (i + 1 < size) {
                text += QChar(le16(bytes + i));
                i += 2;
            } else {
                // A lone byte left over in two-byte mode is dropped.
                break;
            }
        }
        return text;
    }
    // In the plain form an odd last byte is dropped: 5 bytes give 2 characters.
    QString text(size / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(le16(bytes + 2 * i));
    return text;
}

// Days count from 30 December 1899, the fraction being the time of day. For a negative day the
// fraction still counts forward from midnight, so its magnitude is used: -1.25 gives 29 December
// 1899 at 06:00.
DateTimeParts dateTimeParts(double jetDays)
{
    // Non-finite or out-of-range values give an empty DateTimeParts; kLastDay + 1 still lets times
    // on the last day through.
    if (!std::isfinite(jetDays) || jetDays < kFirstDay || jetDays > kLastDay + 1)
        return {};
    double day = std::trunc(jetDays);
    qint64 seconds = std::llround(std::fabs(jetDays - day) * 86400.0);
    // Rounding to the second can reach a whole day: 1.9999999 rounds to 86400 seconds and becomes
    // day 2 at 00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        day += jetDays < 0 ? -1 : 1;
    }
    return {QDate(1899, 12, 30).addDays(qint64(day)), QTime(0, 0).addSecs(int(seconds))};
}

// Owns libmdb's handle and table definitions, freeing the tables before closing the handle; tables
// runs parallel to Reader's m_tables, index for index.
struct Reader::Handles {
    MdbHandle *mdb = nullptr;
    std::vector<MdbTableDef *> tables;
    std::unique_ptr<CodePageDecoder> codePage;

    ~Handles()
    {
        for (MdbTableDef *table : tables)
            mdb_free_tabledef(table);
        if (mdb)
            mdb_close(mdb);
    }
};

Reader::Reader(const QString &path)
{
    // Check the outline of the file before libmdb trusts any of it: a copy cut short
    // or a foreign file is refused here with a plain explanation.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("The file '%1' cannot be read: %2.").arg(displayName(path), file.errorString()));
    // The first 0x20 bytes hold the signature at offset 4 and the version byte at 0x14. The size
    // is taken here too, before libmdb opens the file.
    const QByteArray head = file.read(0x20);
    const qint64 size = file.size();
    file.close();
    if (head.size() < 0x20 || head.mid(4, 15) != QByteArrayLiteral("Standard Jet DB"))
        throw Error(QStringLiteral("The file '%1' is not an Access (.mdb) database.").arg(displayName(path)));
    const int version = quint8(head.at(0x14));
    if (version > MDB_VER_JET4)
        throw Error(QStringLiteral("The file '%1' was written by a newer Access than this "
                                   "program reads (Jet 3 and Jet 4 only).")
                        .arg(displayName(path)));
    m_jetVersion = version == MDB_VER_JET4 ? 4 : 3;
    m_pageSize = m_jetVersion == 4 ? 4096 : 2048;
    // Jet 4 pages are 4096 bytes and Jet 3 pages 2048, and a file must hold a whole number of
    // pages, at least three; a Jet 4 file of 10000 bytes is refused.
    if (size % m_pageSize != 0 || size < qint64(m_pageSize) * 3)
        throw damaged(QStringLiteral("its size (%1 bytes) is not a whole number of pages; "
                                     "the copy may be incomplete")
                          .arg(size));
    m_pageCount = size / m_pageSize;

    // Stays quiet through opening and catalog reading. The unique_ptr frees whatever has been
    // opened when any check below throws.
    const QuietLibrary quiet;
    auto handles = std::make_unique<Handles>();
    handles->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!handles->mdb)
        throw damaged(QStringLiteral("its header cannot be read"));
    MdbHandle *mdb = handles->mdb;
    if (mdb->fmt->pg_size != m_pageSize)
        throw damaged(QStringLiteral("its page size is not what its version says"));
    // Only Jet 3 text needs a code page; Jet 4 text goes through decodeJet4Text.
    if (m_jetVersion == 3)
        handles->codePage = std::make_unique<CodePageDecoder>(mdb->f->code_page);

    GPtrArray *catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog)
        throw damaged(QStringLiteral("its list of tables cannot be read"));
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        // Non-table catalog entries and system tables are left out, so m_tables holds user tables
        // only.
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        // The definition page is checked against the page count before libmdb is asked to read it.
        if (entry->table_pg == 0 || qint64(entry->table_pg) >= m_pageCount)
            throw damaged(QStringLiteral("the table '%1' points outside the file").arg(name));
        MdbTableDef *table = mdb_read_table(entry);
        if (!table)
            throw damaged(QStringLiteral("the definition of table '%1' cannot be read").arg(name));
        // Stored before its columns are checked so that a throw below still frees it.
        handles->tables.push_back(table);
        if (!mdb_read_columns(table) || table->num_cols == 0 || table->num_cols > MDB_MAX_COLS)
            throw damaged(QStringLiteral("the columns of table '%1' cannot be read").arg(name));

        Table info;
        info.name = name;
        info.definitionPage = entry->table_pg;
        info.storedRowCount = table->num_rows;
        for (guint c = 0; c < table->num_cols; ++c) {
            const auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            const Type type = typeOf(column->col_type);
            const int fixed = fixedSize(type);
            // A fixed-width column narrower than what decodeRow reads from it is refused; a Double
            // column of size 4 would make the read run past its value.
            if (column->is_fixed && column->col_size < fixed)
                throw damaged(QStringLiteral("the column '%1' of table '%2' has an impossible size")
                                  .arg(QString::fromUtf8(column->name), name));
            info.columns.append({QString::fromUtf8(column->name), type, column->col_num});
        }
        m_tables.append(info);
    }
    // Only with every table read does the Reader take ownership of the handles.
    m_handles = handles.release();
}

Reader::~Reader()
{
    delete m_handles;
}

qint64 Reader::readRows(const Table &wanted, const QList<int> &columns, const RowHandler &onRow)
{
    MdbTableDef *table = nullptr;
    for (qsizetype i = 0; i < m_tables.size(); ++i)
        if (m_tables.at(i).definitionPage == wanted.definitionPage)
            table = m_handles->tables.at(size_t(i));
    if (!table)
        throw Error(QStringLiteral("The table '%1' is not in the file.").arg(wanted.name));

    MdbHandle *mdb = m_handles->mdb;
    // page is libmdb's page buffer, whose contents change with each page read. Every value is
    // therefore decoded and copied out while its page is loaded.
    const unsigned char *page = mdb->pg_buf;
    const int rowCountOffset = mdb->fmt->row_count_offset;
    // The most rows a page can hold: every row needs its two-byte offset at least.
    const int maxRows = (m_pageSize - rowCountOffset) / 2;
    // mdb_crack_row refills fields for each row, one entry per column position; every index in
    // columns picks from both fields and wanted.columns.
    std::vector<MdbField> fields(table->num_cols);
    QByteArray memo;

    // Throws the reason alone; the row it belongs to is named by the caller.
    auto readMemo = [&](const MdbField &field, const QString &columnName) -> QString {
        if (field.siz == 0)
            return QString(QLatin1String(""));
        if (field.siz < kMemoHeader)
            throw Error(QStringLiteral("a memo of column '%1' is cut short").arg(columnName));
        const unsigned char *head = page + field.start;
        const quint32 word = le32(head);
        // The low 30 bits hold the length, and the top bits choose where the text lies. A length
        // beyond the whole file is refused before any buffer is sized from it.
        const quint32 length = word & 0x3fffffff;
        const int pageRow = int(le32(head + 4));
        memo.clear();
        if (qint64(length) > m_pageCount * m_pageSize)
            throw Error(
                QStringLiteral("a memo of column '%1' claims to be larger than the file").arg(columnName));
        // Inline form: the text follows the header inside the field itself.
        if (word & 0x80000000) {
            if (qsizetype(length) > field.siz - kMemoHeader)
                throw Error(QStringLiteral("a memo of column '%1' is cut short").arg(columnName));
            memo = QByteArray(reinterpret_cast<const char *>(head + kMemoHeader), length);
        } else if (word & 0x40000000) {
            void *buffer = nullptr;
            int start = 0;
            size_t size = 0;
            // Quiet already: memos are read while their page's rows are.
            const bool found = mdb_find_pg_row(mdb, pageRow, &buffer, &start, &size) == 0;
            if (!found || size < length || start + size > size_t(m_pageSize))
                throw Error(QStringLiteral("a memo of column '%1' cannot be found").arg(columnName));
            memo = QByteArray(static_cast<const char *>(buffer) + start, length);
        } else if ((word & 0xff000000) == 0) {
            memo.reserve(length);
            int next = pageRow;
            qint64 hops = 0;
            while (next != 0 && quint32(memo.size()) < length) {
                void *buffer = nullptr;
                int start = 0;
                size_t size = 0;
                const bool found =
                    ++hops <= m_pageCount && mdb_find_pg_row(mdb, next, &buffer, &start, &size) == 0;
                if (!found || size < 4 || start + size > size_t(m_pageSize))
                    throw Error(QStringLiteral("a long memo of column '%1' is broken").arg(columnName));
                const auto *chunk = static_cast<const unsigned char *>(buffer) + start;
                next = int(le32(chunk));
                memo.append(reinterpret_cast<const char *>(chunk + 4), qsizetype(size) - 4);
            }
            if (quint32(memo.size()) < length)
                throw Error(QStringLiteral("a long memo of column '%1' is incomplete").arg(columnName));
            // The last link may carry bytes beyond the length; they are cut off.
            memo.truncate(length);
        } else {
            throw Error(QStringLiteral("a memo of column '%1' has an unknown form").arg(columnName));
        }
        // The memo bytes are decoded like the table's text: UTF-16 in Jet 4, the file's code page
        // in Jet 3.
        return m_jetVersion == 4 ? decodeJet4Text(memo.constData(), memo.size())
                                 : m_handles->codePage->decode(memo.constData(), memo.size());
    };

    // The values of the chosen columns of one cracked row. Every value must lie inside
    // the row's own bytes (after its column count): anything else was read from
    // another row or from no row at all.
    auto decodeRow = [&](int rowStart, int rowEnd, int rowColumns, qint64 position, quint32 pageNumber,
                         QList<Value> &values) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int c = columns.at(i);
            const MdbField &field = fields[size_t(c)];
            const Column &column = wanted.columns.at(c);
            Value &value = values[i];
            value.text.clear();
            // A Yes/No column holds no bytes in the row: it is true when its null bit is set. A
            // column with null bit 5 in a row of 4 columns reads as false.
            if (column.type == Type::Boolean) {
                // A row written before the column was added has no bit for it.
                value.kind = Value::Bool;
                value.integer = column.nullBit < rowColumns && !field.is_null ? 1 : 0;
                continue;
            }
            if (field.is_null) {
                value.kind = Value::Null;
                continue;
            }
            // rowStart already skips the column count, so a value overlapping it is refused too; a
            // fixed-size type needs at least its full width.
            if (field.siz < 0 || field.start < rowStart || field.start + field.siz > rowEnd
                || field.siz < fixedSize(column.type))
                throw unreadableRow(wanted.name, position, pageNumber,
                    QStringLiteral("its value of column '%1' lies outside it").arg(column.name));
            const unsigned char* data = page + field.start;
            switch (column.type) {
            case Type::Byte:
                value.kind = Value::Integer;
                value.integer = data[0];
                break;
            case Type::Integer:
                value.kind = Value::Integer;
                value.integer = qint16(le16(data));
                break;
            case Type::LongInteger:
                value.kind = Value::Integer;
                value.integer = qint32(le32(data));
                break;
            case Type::Currency:
                value.kind = Value::Currency;
                value.integer = le64(data);
                break;
            case Type::Single:
                value.kind = Value::Real;
                value.real = leFloat(data);
                break;
            case Type::Double:
                value.kind = Value::Real;
                value.real = leDouble(data);
                break;
            case Type::DateTime:
                value.kind = Value::DateTime;
                value.real = leDouble(data);
                break;
            case Type::Text:
                value.kind = Value::Text;
                value.text = m_jetVersion == 4
                    ? decodeJet4Text(reinterpret_cast<const char *>(data), field.siz)
                    : m_handles->codePage->decode(reinterpret_cast<const char *>(data), field.siz);
                break;
            case Type::Memo:
                value.kind = Value::Text;
                try {
                    value.text = readMemo(field, column.name);
                } catch (const Error &error) {
                    throw unreadableRow(wanted.name, position, pageNumber, error.description());
                }
                break;
            // libmdb formats the decimal from the page bytes using the column's scale and
            // precision, and it is kept as text.
            case Type::Decimal: {
                const auto *def = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
                char *text = mdb_numeric_to_string(mdb, field.start, def->col_scale, def->col_prec);
                value.kind = Value::Text;
                value.text = QString::fromLatin1(text);
                g_free(text);
                break;
            }
            case Type::ReplicationId: {
                char *text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, MDB_REPID, field.siz);
                value.kind = Value::Text;
                value.text = QString::fromLatin1(text);
                g_free(text);
                break;
            }
            // Types with no decoder here give Unsupported and leave the choice to the caller.
            default: value.kind = Value::Unsupported; break;
            }
        }
    };

    // libmdb's warnings are silenced a page at a time, not a row at a time (which
    // costs more than the row), so the rows of a page are read before any of them
    // is handed over.
    struct PageRow {
        QList<Value> values;
        RowPlace place;
    };
    // pageRows only grows, its entries reused page after page; ready counts those filled on the
    // current page.
    std::vector<PageRow> pageRows;
    qint64 count = 0;
    // Every call starts again from the table's first data page.
    mdb_rewind_table(table);
    for (;;) {
        size_t ready = 0;
        {
            const QuietLibrary quiet;
            if (!mdb_read_next_dpg(table))
                break;
            const quint32 pageNumber = table->cur_phys_pg;
            // The page's own row count is checked against maxRows before its row table is walked.
            const int rows = le16(page + rowCountOffset);
            if (rows > maxRows)
                throw damaged(QStringLiteral("page %1 of table '%2' lists too many rows")
                                  .arg(pageNumber)
                                  .arg(wanted.name));
            for (int row = 0; row < rows; ++row) {
                // Each row-table entry is a 16-bit word after the count; deleted rows are skipped
                // and take no position.
                const int rawStart = le16(page + rowCountOffset + 2 + row * 2);
                if (rawStart & kDeletedRow)
                    continue;
                // Positions count from 1 over rows not deleted: with 40 rows handed over and 3
                // ready on this page, this row is 44.
                const qint64 position = count + qint64(ready) + 1;
                auto unreadable = [&] { return unreadableRow(wanted.name, position, pageNumber); };
                int start = 0;
                size_t size = 0;
                if (mdb_find_row(mdb, row, &start, &size) != 0 || size == 0)
                    throw unreadable();
                // Masking strips the flag bits and leaves the row's offset in the page.
                start &= kOffsetMask;
                const int rowEnd = start + int(size); // one past the last byte
                const int countSize = m_jetVersion == 4 ? 2 : 1;
                // A row begins with its column count, two bytes in Jet 4 and one in Jet 3, and
                // carries a null mask of one bit per column: 10 columns need 2 bytes. A count of
                // zero, or above num_cols plus MDB_MAX_COLS, is refused.
                const int rowColumns = m_jetVersion == 4 ? le16(page + start) : page[start];
                const int maskSize = (rowColumns + 7) / 8;
                if (rowColumns == 0 || rowColumns > int(table->num_cols) + MDB_MAX_COLS
                    || maskSize + countSize + 1 > int(size))
                    throw unreadable();
                // libmdb reads the table of variable-length values from the end of the
                // row without asking whether it fits there; a row that says it holds
                // more of them than it has room for is damaged.
                if (table->num_var_cols > 0) {
                    const int varColumns = m_jetVersion == 4 ? le16(page + rowEnd - maskSize - 2)
                                                             : page[rowEnd - maskSize - 1];
                    // In Jet 3 the table takes varColumns + 2 + (size − 1) / 256 bytes. A 600-byte
                    // row with 3 variable values needs 3 + 2 + 2 = 7; a Jet 4 row with 3 needs 2 ×
                    // 4 + 2 = 10.
                    const int jumps = m_jetVersion == 4 ? 0 : (int(size) - 1) / 256;
                    const int tableBytes
                        = m_jetVersion == 4 ? 2 * (varColumns + 1) + 2 : varColumns + 2 + jumps;
                    if (varColumns > rowColumns || countSize + maskSize + tableBytes > int(size))
                        throw unreadable();
                }
                if (ready == pageRows.size())
                    pageRows.push_back({QList<Value>(columns.size()), {}});
                PageRow &current = pageRows[ready];
                // A row that libmdb cannot take apart leaves the positions of the row
                // before it in fields: nothing of it may be used.
                if (mdb_crack_row(table, start, size, fields.data()) == 0)
                    throw unreadable();
                decodeRow(start + countSize, rowEnd, rowColumns, position, pageNumber, current.values);
                // The place records the page, offset and size of the row for the caller.
                current.place = RowPlace{pageNumber, start, int(size)};
                ++ready;
            }
        }
        // Rows are handed over only after the quiet scope has ended, so the handler's own output
        // reaches the real streams. A false from onRow stops at once, and the count returned then
        // includes that row.
        for (size_t i = 0; i < ready; ++i) {
            ++count;
            if (!onRow(pageRows[i].values, pageRows[i].place))
                return count;
        }
    }
    // The number of rows handed to onRow, all of them when the table was read to its end.
    return count;
}

} // namespace Jet
