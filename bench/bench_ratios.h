#pragma once

// Each benchmark of the project is measured against the least work the same
// result needs (the "floor" benchmark). The pairs are registered here with
// their goal; after the run the main program prints every ratio of real
// time (the medians when the run has repetitions) and whether it meets its
// goal.
#include <string>

// Registers "`measured` takes at most `goal` times `floor`" under `title`.
// Returns true so that it can initialise a static in a benchmark file.
bool RegisterBenchRatio(const std::string &title, const std::string &measured, const std::string &floor, double goal);

// Prints the ratios of the runs the display reporter saw.
namespace benchmark {
class BenchmarkReporter;
}
benchmark::BenchmarkReporter &RatioRecordingReporter();
void PrintBenchRatios();
