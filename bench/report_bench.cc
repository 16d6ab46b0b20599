// Writing the whole report of generated data files of 10 to 2730 studies, in
// the defining evaluation (every value afresh at each use) and the fast one.
// After the runs a table gives, per size, both times, their ratio and the fast
// evaluation's time per study.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/analysis.h"
#include "engine/memo.h"
#include "engine/report.h"
#include "engine/report_writer.h"

namespace zelvant {
namespace {

class SilentSpeaker : public Speaker {
 public:
  void tone(int, float) override {}
  void beep() override {}
};

// A two-group table of k plausible studies; with fractional sizes each group
// size has seven decimals, so that printing it rounds the cell in place.
std::unique_ptr<Analysis> generatedAnalysis(int k, Speaker& speaker, bool fractional = false) {
  auto a = std::make_unique<Analysis>(kZelvant2Config, StudyTable(k), speaker);
  std::mt19937 random(static_cast<unsigned>(k));
  std::uniform_real_distribution<float> mean(10.0f, 20.0f);
  std::uniform_real_distribution<float> sd(1.0f, 6.0f);
  std::uniform_int_distribution<int> size(5, 200);
  for (int i = 1; i <= k; ++i) {
    a->table.cell(i, 1) = mean(random);
    a->table.cell(i, 2) = mean(random);
    a->table.cell(i, 3) = sd(random);
    a->table.cell(i, 4) = sd(random);
    a->table.cell(i, 5) = static_cast<float>(size(random)) + (fractional ? 0.1234567f : 0.0f);
    a->table.cell(i, 6) = static_cast<float>(size(random)) + (fractional ? 0.7654321f : 0.0f);
    a->sumN1 = a->table.cell(i, 5) + a->sumN1;
    a->sumN2 = a->table.cell(i, 6) + a->sumN2;
  }
  return a;
}

void writeOnce(int k, bool fast, Speaker& speaker, bool fractional = false) {
  auto a = generatedAnalysis(k, speaker, fractional);
  std::optional<Memo> memo;
  if (fast) a->memo = &memo.emplace(k);
  Report report;
  writeReportBody(*a, report);
  benchmark::DoNotOptimize(report.contents().data());
}

void BM_Defining(benchmark::State& state) {
  SilentSpeaker speaker;
  for (auto _ : state) writeOnce(static_cast<int>(state.range(0)), false, speaker);
}
void BM_Fast(benchmark::State& state) {
  SilentSpeaker speaker;
  for (auto _ : state) writeOnce(static_cast<int>(state.range(0)), true, speaker);
}

// The fast evaluation on fractional group sizes: a rounding that changes a
// cell keeps what does not depend on it, so this stays near BM_Fast.
void BM_FastFractional(benchmark::State& state) {
  SilentSpeaker speaker;
  for (auto _ : state) writeOnce(static_cast<int>(state.range(0)), true, speaker, true);
}

BENCHMARK(BM_Defining)
    ->Arg(10)
    ->Arg(100)
    ->Arg(273)
    ->Arg(1000)
    ->Arg(2730)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastFractional)->Arg(273)->Arg(2730)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fast)->Arg(10)->Arg(100)->Arg(273)->Arg(1000)->Arg(2730)->Unit(
    benchmark::kMillisecond);

// Keeps the real time per run of every benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.find('/');
      const int k = std::stoi(name.substr(slash + 1));
      const double seconds = run.GetAdjustedRealTime() / 1e3;  // milliseconds
      if (name.rfind("BM_FastFractional", 0) == 0) {
        fractional[k] = seconds;
      } else {
        (name.rfind("BM_Fast", 0) == 0 ? fast : defining)[k] = seconds;
      }
    }
  }
  std::map<int, double> defining;
  std::map<int, double> fast;
  std::map<int, double> fractional;
};

}  // namespace
}  // namespace zelvant

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zelvant::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%8s %14s %14s %10s %16s\n", "studies", "defining (s)", "fast (s)", "ratio",
              "fast per study");
  for (const auto& [k, fast] : reporter.fast) {
    const auto defining = reporter.defining.find(k);
    if (defining == reporter.defining.end()) continue;
    std::printf("%8d %14.6f %14.6f %10.1f %13.2f us\n", k, defining->second, fast,
                defining->second / fast, fast / k * 1e6);
  }
  if (reporter.fast.count(273) && reporter.fast.count(2730)) {
    std::printf("fast growth from 273 to 2730 studies: %.1f times\n",
                reporter.fast[2730] / reporter.fast[273]);
  }
  for (const auto& [k, seconds] : reporter.fractional) {
    if (reporter.fast.count(k)) {
      std::printf("fast, fractional sizes / whole sizes at %d studies: %.2f\n", k,
                  seconds / reporter.fast[k]);
    }
  }
  benchmark::Shutdown();
  return 0;
}
