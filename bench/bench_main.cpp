#include "bench/bench_databases.h"
#include "bench/bench_ratios.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// One main for every benchmark file: Qt SQL needs an application object.
// After the run every registered ratio is printed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&RatioRecordingReporter());
    PrintBenchRatios();
    RunBenchEndReleases();
    benchmark::Shutdown();
    return 0;
}
