/*
 * Turns benchmark result rows into a plain-text comparison of three evaluations. Rows may arrive
 * over several add() calls and collect in times_ by evaluation and study count; table() then reads
 * them back through seconds(), which reduces each entry to one number. Zero stands for "not
 * measured" throughout, so the table tests for it before dividing.
 */
#include "bench/growth_summary.h"

#include <algorithm>
#include <cstdio>

namespace zelvant {

void GrowthSummary::add(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
  using Run = benchmark::BenchmarkReporter::Run;
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const std::string& name = run.run_name.function_name;
    Evaluation evaluation{};
    if (name == "BM_Defining") {
      evaluation = Evaluation::defining;
    } else if (name == "BM_Fast") {
      evaluation = Evaluation::fast;
    } else if (name == "BM_FastFractional") {
      evaluation = Evaluation::fastFractional;
    } else {
      continue;
    }
    // The argument text must start with a number, or std::stoi throws. Indexing creates the entry
    // even for a mean or stddev row that stores nothing, so a key alone doesn't prove a time
    // exists.
    Times& times = times_[evaluation][std::stoi(run.run_name.args)];
    // The adjusted time is per iteration in the run's own unit: 4 ms divided by 1000 gives 0.004
    // s.
    const double seconds =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (run.run_type == Run::RT_Iteration) {
      times.repetitions.push_back(seconds);
    } else if (run.aggregate_name == "median") {
      times.median = seconds;
    }
  }
}

double GrowthSummary::seconds(Evaluation evaluation, int k) const {
  const auto byK = times_.find(evaluation);
  if (byK == times_.end()) return 0.0;
  const auto found = byK->second.find(k);
  if (found == byK->second.end()) return 0.0;
  // Sorts a copy, as this method is const and the stored order stays as reported.
  std::vector<double> sorted = found->second.repetitions;
  if (sorted.empty()) return found->second.median;
  std::sort(sorted.begin(), sorted.end());
  // Three values take index 1; four average indices 1 and 2.
  const std::size_t middle = sorted.size() / 2;
  return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

std::string GrowthSummary::table() const {
  std::string out;
  char line[128];
  std::snprintf(line, sizeof line, "%8s %14s %14s %10s %16s\n", "studies", "defining (s)",
                "fast (s)", "ratio", "fast per study");
  out += line;
  const auto ks = [this](Evaluation evaluation) {
    std::vector<int> measured;
    const auto byK = times_.find(evaluation);
    if (byK != times_.end()) {
      for (const auto& entry : byK->second) measured.push_back(entry.first);
    }
    return measured;
  };
  for (int k : ks(Evaluation::fast)) {
    const double fast = seconds(Evaluation::fast, k);
    const double defining = seconds(Evaluation::defining, k);
    if (fast <= 0.0 || defining <= 0.0) continue;
    // At 273 studies, 0.0035 s gives 0.0035 / 273 * 1e6 = 12.82 us per study.
    std::snprintf(line, sizeof line, "%8d %14.6f %14.6f %10.1f %13.2f us\n", k, defining, fast,
                  defining / fast, fast / k * 1e6);
    out += line;
  }
  const double fast273 = seconds(Evaluation::fast, 273);
  const double fast2730 = seconds(Evaluation::fast, 2730);
  if (fast273 > 0.0 && fast2730 > 0.0) {
    std::snprintf(line, sizeof line, "fast growth from 273 to 2730 studies: %.1f times\n",
                  fast2730 / fast273);
    out += line;
  }
  for (int k : ks(Evaluation::fastFractional)) {
    const double fast = seconds(Evaluation::fast, k);
    // The whole-size time is the divisor, so a size measured only with fractions gets no line.
    if (fast <= 0.0) continue;
    std::snprintf(line, sizeof line, "fast, fractional sizes / whole sizes at %d studies: %.2f\n",
                  k, seconds(Evaluation::fastFractional, k) / fast);
    out += line;
  }
  return out;
}

}  // namespace zelvant
