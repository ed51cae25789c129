// The main of a Google Benchmark program: the benchmarks run and report as
// BENCHMARK_MAIN's do, and one that stops with an error (SkipWithError) ends
// the program with status 1, its reason said as "<program>: cannot run:
// <benchmark>: <reason>". BENCHMARK_MAIN's status is 0 whatever happened, so
// bench/run counted such a row among those that ran.
#pragma once

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvane::bench {

// The console's report, keeping what went wrong.
class ErrorKeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) errors_.push_back(run.benchmark_name() + ": " + run.error_message);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::vector<std::string> errors_;
};

// Runs the benchmarks the command line names (all by default); the
// program's status.
inline int run_benchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ErrorKeepingReporter reporter;
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0) {
    std::fprintf(stderr, "%s: cannot run: no benchmark matches the filter\n",
                 program_invocation_short_name);
    return 1;
  }
  for (const std::string& error : reporter.errors())
    std::fprintf(stderr, "%s: cannot run: %s\n", program_invocation_short_name, error.c_str());
  return reporter.errors().empty() ? 0 : 1;
}

}  // namespace tarvane::bench
