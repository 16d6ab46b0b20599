// Writing the whole report of generated data files of 10 to 2730 studies, in
// the defining evaluation (every value afresh at each use) and the fast one.
// The export (CSV and JSON records of every field, from the same fast
// evaluation) is measured beside the Big5 report it renders differently.
// After the runs a table gives, per size, both times, their ratio and the fast
// evaluation's time per study (bench/growth_summary.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/growth_summary.h"
#include "config/programs.h"
#include "engine/analysis.h"
#include "engine/memo.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "render/csv_export.h"
#include "render/json_export.h"
#include "tests/support/counting_speaker.h"

namespace zelvant {
namespace {

using testing::CountingSpeaker;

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
    for (int column : {5, 6}) {
      const auto whole = static_cast<float>(size(random));
      // Fractional: 2.1 to 6.9 with seven decimals (5.1707317), which the
      // six-decimal rounding of the printed cell changes.
      a->table.cell(i, column) = fractional ? 2.0f + whole / 41.0f : whole;
    }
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
  CountingSpeaker speaker;
  for (auto _ : state) writeOnce(static_cast<int>(state.range(0)), false, speaker);
}
void BM_Fast(benchmark::State& state) {
  CountingSpeaker speaker;
  for (auto _ : state) writeOnce(static_cast<int>(state.range(0)), true, speaker);
}

// The fast evaluation on fractional group sizes: a rounding that changes a
// cell keeps what does not depend on it, so this stays near BM_Fast.
void BM_FastFractional(benchmark::State& state) {
  CountingSpeaker speaker;
  for (auto _ : state) writeOnce(static_cast<int>(state.range(0)), true, speaker, true);
}

// The export of a run: the input records, every field as a record, the end.
template <typename Writer, typename... Args>
void exportOnce(int k, Speaker& speaker, Args&&... args) {
  auto a = generatedAnalysis(k, speaker);
  Memo memo(k);
  a->memo = &memo;
  // The bytes go on as they would into a file; here they are only counted.
  std::size_t bytes = 0;
  Writer writer([&bytes](std::string_view piece) { bytes += piece.size(); },
                std::forward<Args>(args)...);
  ExportRunStart start;
  start.dataFile = "generated.txt";
  start.analysis = "directional";
  start.inputColumns = {"m1", "m2", "s1", "s2", "n1", "n2"};
  start.studies = k;
  for (int i = 1; i <= k; ++i) {
    for (int column = 1; column <= 6; ++column) start.input.push_back(a->table.cell(i, column));
  }
  writer.startRun(start);
  Report report(writer);
  writeReportBody(*a, report);
  writer.endRun(std::nullopt);
  writer.finish();
  benchmark::DoNotOptimize(bytes);
}

void BM_ExportCsv(benchmark::State& state) {
  CountingSpeaker speaker;
  for (auto _ : state) exportOnce<CsvExport>(static_cast<int>(state.range(0)), speaker);
}
void BM_ExportJson(benchmark::State& state) {
  CountingSpeaker speaker;
  for (auto _ : state) exportOnce<JsonExport>(static_cast<int>(state.range(0)), speaker, "1.0.0");
}
BENCHMARK(BM_ExportCsv)->Arg(273)->Arg(2730)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Arg(273)->Arg(2730)->Unit(benchmark::kMillisecond);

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

// The console rows as usual, and every row also into the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    summary.add(runs);
  }
  GrowthSummary summary;
};

}  // namespace
}  // namespace zelvant

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zelvant::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%s", reporter.summary.table().c_str());
  benchmark::Shutdown();
  return 0;
}
