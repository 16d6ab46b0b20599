// Writing the page of generated data files of 10 to 2730 studies: the whole
// evaluation in its fast form with the page as its one rendering, then the
// page itself. The counters give the page's size and its bytes per study, so
// that its linear growth can be read off; the time a browser takes to open a
// page is measured by bench/page/page_open.py.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "config/programs.h"
#include "engine/analysis.h"
#include "engine/memo.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "page/page_export.h"

namespace zelvant {
namespace {

class SilentSpeaker : public Speaker {
 public:
  void tone(int, float) override {}
  void beep() override {}
};

std::unique_ptr<Analysis> generatedAnalysis(int k, Speaker& speaker) {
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
    a->table.cell(i, 5) = static_cast<float>(size(random));
    a->table.cell(i, 6) = static_cast<float>(size(random));
    a->sumN1 = a->table.cell(i, 5) + a->sumN1;
    a->sumN2 = a->table.cell(i, 6) + a->sumN2;
  }
  a->studyCount = static_cast<float>(k);
  return a;
}

void BM_Page(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  SilentSpeaker speaker;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto a = generatedAnalysis(k, speaker);
    Memo memo(k);
    a->memo = &memo;
    std::string page;
    page::PageExport rendering(page, "2026-12-23 12:00:00", "bench");
    ExportRunStart start;
    start.dataFile = "generated.txt";
    start.analysis = "directional";
    start.studies = k;
    rendering.startRun(start);
    Report report(rendering);
    writeReportBody(*a, report);
    report.close();
    rendering.endRun(std::nullopt);
    bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_study"] = static_cast<double>(bytes) / k;
}
BENCHMARK(BM_Page)->Arg(10)->Arg(273)->Arg(1000)->Arg(2730)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvant

BENCHMARK_MAIN();
