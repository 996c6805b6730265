/*
 * Keeps the registered ratios and a console reporter that prints as usual while it records each
 * run's real seconds per iteration. PrintBenchRatios looks up both names of each ratio in that
 * record after the run and prints measured divided by floor next to its goal. Registration can
 * happen from static initialisers, so the ratio list and the reporter live in function-local
 * statics.
 */
#include "bench/bench_ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

struct Ratio {
    std::string title;
    std::string measured;
    std::string floor;
    double goal = 0;
};

std::vector<Ratio> &Ratios()
{
    static std::vector<Ratio> ratios;
    return ratios;
}

// Real seconds per iteration of each run name: the median when the run has
// repetitions, else the mean of the runs seen.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            // The adjusted time is in the run's unit, so dividing by its multiplier gives seconds;
            // 250 at microseconds gives 0.00025.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
            // Only the median aggregate is kept; other aggregates such as mean or stddev are
            // dropped.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_medians[name] = seconds;
            } else {
                m_single[name].push_back(seconds);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool secondsOf(const std::string &name, double &seconds) const
    {
        // A median, when present, wins over the mean of single runs of the same name.
        if (const auto median = m_medians.find(name); median != m_medians.end()) {
            seconds = median->second;
            return true;
        }
        const auto single = m_single.find(name);
        if (single == m_single.end() || single->second.empty())
            return false;
        seconds = 0;
        for (double value : single->second)
            seconds += value;
        seconds /= double(single->second.size());
        return true;
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, std::vector<double>> m_single;
};

RecordingReporter &Recorder()
{
    static RecordingReporter reporter;
    return reporter;
}

} // namespace

bool RegisterBenchRatio(const std::string &title, const std::string &measured, const std::string &floor, double goal)
{
    Ratios().push_back({title, measured, floor, goal});
    return true;
}

benchmark::BenchmarkReporter &RatioRecordingReporter()
{
    return Recorder();
}

void PrintBenchRatios()
{
    bool header = false;
    for (const Ratio &ratio : Ratios()) {
        double measured = 0;
        double floor = 0;
        // A ratio is left out without notice when either run is missing, for example filtered out
        // or skipped with an error, or when the floor is not positive; the header appears only
        // above the first printed line.
        if (!Recorder().secondsOf(ratio.measured, measured) || !Recorder().secondsOf(ratio.floor, floor) || floor <= 0)
            continue;
        if (!header) {
            std::printf("\n%-40s %12s %12s %7s %6s\n", "ratio (real time)", "measured", "floor", "ratio", "goal");
            header = true;
        }
        // For example 300us measured over a 120us floor gives 2.50x, which against a goal of 2.00
        // prints MISSED.
        const double value = measured / floor;
        std::printf("%-40s %10.1fus %10.1fus %6.2fx %5.2fx %s\n", ratio.title.c_str(), measured * 1e6, floor * 1e6,
                    value, ratio.goal, value <= ratio.goal ? "met" : "MISSED");
    }
}
