// Rows per second of the Access import on a large legacy file, next to mdb-export
// reading the same file.
//
// No tool on this system writes Jet files, so the large file is grown from the
// sample fixture: the data pages of the four detail tables (which have no unique id)
// are appended again and again, and each of those tables gets a reference usage map
// (map type 1, the form Access itself uses once a table outgrows an inline map)
// listing all its pages, and the row count of its definition raised to match. Every
// row is a genuine Jet 4 row, and both readers walk the file as they would any
// large Access file. Set LEGACY_BENCH_COPIES to change the size (default 600 copies,
// about 250,000 rows and 17 MB).

#include "legacy/importer.h"
#include "legacy/jetreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct LargeFile {
    QString path;
    qint64 rows = 0;
    QStringList tables;
};

QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QString samplePath()
{
    return QFileInfo(QStringLiteral(__FILE__))
        .absoluteDir()
        .filePath(QStringLiteral("../tests/data/legacy-sample.mdb"));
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

LargeFile growSample(int copies)
{
    const QString sample = samplePath();
    QByteArray bytes = readAll(sample);
    constexpr int kPage = 4096;
    constexpr qint64 kPagesPerMap = (kPage - 4) * 8;
    LargeFile large;
    large.path = workFolder().filePath(QStringLiteral("large.mdb"));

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

const LargeFile &largeFile()
{
    static const LargeFile file = [] {
        const int copies = qEnvironmentVariableIsSet("LEGACY_BENCH_COPIES")
            ? qEnvironmentVariableIntValue("LEGACY_BENCH_COPIES")
            : 600;
        LargeFile grown = growSample(copies);
        // One import up front proves the grown file reads and verifies in full.
        const LegacyImport::Report report =
            LegacyImport::importFile(grown.path, workFolder().filePath(QStringLiteral("check.sqlite")));
        if (report.importedRowCount() != grown.rows)
            qFatal("the grown file imported %lld rows, not %lld", report.importedRowCount(), grown.rows);
        std::fprintf(stderr, "Large legacy file: %lld rows, %lld bytes\n", grown.rows,
                     QFileInfo(grown.path).size());
        return grown;
    }();
    return file;
}

void countRows(benchmark::State &state, qint64 rows)
{
    state.counters["rows"] = double(rows);
    state.counters["rows_per_second"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void importLargeFile(benchmark::State &state)
{
    const LargeFile &large = largeFile();
    const QString target = workFolder().filePath(QStringLiteral("imported.sqlite"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        LegacyImport::importFile(large.path, target);
    }
    countRows(state, large.rows);
}

void readLargeFileOnly(benchmark::State &state)
{
    const LargeFile &large = largeFile();
    for (auto _ : state) {
        Jet::Reader reader(large.path);
        qint64 rows = 0;
        for (const Jet::Table &table : reader.tables()) {
            QList<int> all;
            for (int c = 0; c < table.columns.size(); ++c)
                all << c;
            rows += reader.readRows(table, all, [](const QList<Jet::Value> &values, const Jet::RowPlace &) {
                benchmark::DoNotOptimize(values.constData());
                return true;
            });
        }
        if (rows != large.rows)
            state.SkipWithError("rows lost");
    }
    countRows(state, large.rows);
}

// mdb-export of every table to /dev/null, as a user would export the file.
void mdbExportLargeFile(benchmark::State &state)
{
    const LargeFile &large = largeFile();
    const QByteArray file = QFile::encodeName(large.path);
    for (auto _ : state) {
        for (const QString &table : large.tables) {
            const QByteArray name = table.toUtf8();
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            char *argv[] = {const_cast<char *>("mdb-export"), const_cast<char *>(file.constData()),
                            const_cast<char *>(name.constData()), nullptr};
            pid_t child = 0;
            const int spawned = posix_spawnp(&child, "mdb-export", &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            int status = 0;
            if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)
                || WEXITSTATUS(status) != 0) {
                state.SkipWithError("mdb-export failed");
                return;
            }
        }
    }
    countRows(state, large.rows);
}

} // namespace

BENCHMARK(importLargeFile)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(readLargeFileOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(mdbExportLargeFile)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
