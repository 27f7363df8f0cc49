// The import of a large legacy file at log-on, beside a bare read of the file.
//
// No tool on this system writes Jet files, so the large file is grown from the
// sample fixture: the data pages of the four detail tables (which have no unique id)
// are appended again and again, and each of those tables gets a reference usage map
// (map type 1, the form Access itself uses once a table outgrows an inline map)
// listing all its pages, and the row count of its definition raised to match. Every
// row is a genuine Jet 4 row, and both readers walk the file as they would any
// large Access file. The typical size appends 60 copies (about 25,000 rows), the
// large one 600 (about 250,000 rows, 17 MB).

#include "benchrunner.h"

#include "legacy/importer.h"
#include "legacy/jetreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

namespace {

struct LargeFile {
    QString path;
    qint64 rows = 0;
    QStringList tables;
};

QString samplePath()
{
    return QStringLiteral(VEXO_TEST_DATA "/legacy-sample.mdb");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The offset and length of row `row` of the page starting at `page` (Jet 4 layout:
// row count at 12, then the row offsets; a row ends where the previous one starts).
std::pair<qsizetype, qsizetype> rowSpan(const QByteArray &bytes, qsizetype page, int row)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + page);
    const int start = qFromLittleEndian<quint16>(p + 14 + row * 2) & 0x1fff;
    const int end = row == 0 ? 4096 : qFromLittleEndian<quint16>(p + 12 + row * 2) & 0x1fff;
    return {page + start, end - start};
}

LargeFile growSample(int copies, const QString &folder)
{
    const QString sample = samplePath();
    QByteArray bytes = readAll(sample);
    constexpr int kPage = 4096;
    constexpr qint64 kPagesPerMap = (kPage - 4) * 8;
    LargeFile large;
    large.path = QDir(folder).filePath(QStringLiteral("large.mdb"));

    Jet::Reader reader(sample);
    for (const Jet::Table &table : reader.tables()) {
        large.tables << table.name;
        large.rows += table.storedRowCount;
    }
    for (const QString &name : {QStringLiteral("MaintenanceD"), QStringLiteral("MaintSPareParts"),
                                QStringLiteral("BillingD"), QStringLiteral("BillingFollowup")}) {
        const Jet::Table &table = *std::find_if(reader.tables().cbegin(), reader.tables().cend(),
                                                [&](const Jet::Table &t) { return t.name == name; });
        QList<quint32> pages;
        reader.readRows(table, {}, [&](const QList<Jet::Value> &, const Jet::RowPlace &place) {
            if (!pages.contains(place.page))
                pages << place.page;
            return true;
        });
        QList<quint32> allPages = pages;
        for (int copy = 0; copy < copies; ++copy)
            for (quint32 page : pages) {
                allPages << quint32(bytes.size() / kPage);
                bytes += bytes.mid(qsizetype(page) * kPage, kPage);
            }
        if (bytes.size() / kPage >= kPagesPerMap)
            qFatal("too many copies for one usage map page");

        QByteArray map(kPage, '\0');
        map[0] = 0x05;
        map[1] = 0x01;
        for (quint32 page : allPages)
            map[4 + page / 8] = char(map.at(4 + page / 8) | (1 << (page % 8)));
        const quint32 mapPage = quint32(bytes.size() / kPage);
        bytes += map;

        const qsizetype definition = qsizetype(table.definitionPage) * kPage;
        const quint32 mapRow = qFromLittleEndian<quint32>(bytes.constData() + definition + 55);
        const auto [rowStart, rowLength] = rowSpan(bytes, qsizetype(mapRow >> 8) * kPage, int(mapRow & 0xff));
        QByteArray reference(rowLength, '\0');
        reference[0] = 1;
        qToLittleEndian<quint32>(mapPage, reference.data() + 1);
        bytes.replace(rowStart, rowLength, reference);
        const qint64 rows = table.storedRowCount * (copies + 1);
        qToLittleEndian<quint32>(quint32(rows), bytes.data() + definition + 16);
        large.rows += rows - table.storedRowCount;
    }
    QFile out(large.path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(large.path));
    return large;
}

LargeFile legacyFile;

const int legacyImport = registerBenchAction({
    .name = QStringLiteral("Legacy import"),
    .tables = {},
    .run = [](BenchContext &context) -> qint64 {
        const QString target = QDir(context.workFolder).filePath(QStringLiteral("imported.sqlite"));
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target + suffix);
        const LegacyImport::Report report = LegacyImport::importFile(legacyFile.path, target);
        if (report.importedRowCount() != legacyFile.rows)
            throw std::runtime_error("the grown file did not import in full");
        return legacyFile.rows;
    },
    .prepare = [](BenchContext &context) {
        legacyFile = growSample(context.size.name == u"large" ? 600 : 60, context.workFolder);
    },
    // Every row of the file's largest table read, nothing written.
    .floor = [](BenchContext &) {
        Jet::Reader reader(legacyFile.path);
        const Jet::Table *largest = nullptr;
        for (const Jet::Table &table : reader.tables())
            if (!largest || table.storedRowCount > largest->storedRowCount)
                largest = &table;
        QList<int> all;
        for (int c = 0; c < largest->columns.size(); ++c)
            all << c;
        reader.readRows(*largest, all, [](const QList<Jet::Value> &, const Jet::RowPlace &) { return true; });
    },
    .runs = 3,
});

} // namespace
