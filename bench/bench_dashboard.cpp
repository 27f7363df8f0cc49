// How long the dashboard's ten-second refresh holds the user interface on a
// database of a busy company, and how long a log-on's password check takes.
#include "core/globals.h"
#include "core/passwords.h"
#include "core/services.h"
#include "largedb.h"
#include "search/frmglobalstatus.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void GlobalCalc(benchmark::State &state)
{
    QTemporaryDir folder;
    LargeDatabaseShape shape;
    shape.clients = int(state.range(0));
    DbConnection().open(writeLargeDatabase(folder.path(), shape));
    FrmGlobalStatus status;
    for (auto _ : state)
        status.GlobalCalc();
    state.counters["operations"] = double(shape.clients * shape.operationsPerClient);
    resetGlobals();
}
BENCHMARK(GlobalCalc)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void PasswordCheck(benchmark::State &state)
{
    const QString stored = Passwords::hash(QStringLiteral("secret"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Passwords::verify(stored, QStringLiteral("secret")));
}
BENCHMARK(PasswordCheck)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installRealServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
