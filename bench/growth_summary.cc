#include "bench/growth_summary.h"

#include <algorithm>
#include <cstdio>

namespace zelvant {

void GrowthSummary::add(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
  using Run = benchmark::BenchmarkReporter::Run;
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const std::string& name = run.run_name.function_name;
    if (name != "BM_Defining" && name != "BM_Fast") continue;
    Times& times = (name == "BM_Fast" ? fast_ : defining_)[std::stoi(run.run_name.args)];
    const double seconds =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (run.run_type == Run::RT_Iteration) {
      times.repetitions.push_back(seconds);
    } else if (run.aggregate_name == "median") {
      times.median = seconds;
    }
  }
}

double GrowthSummary::seconds(bool fast, int k) const {
  const auto& byK = fast ? fast_ : defining_;
  const auto found = byK.find(k);
  if (found == byK.end()) return 0.0;
  std::vector<double> sorted = found->second.repetitions;
  if (sorted.empty()) return found->second.median;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t middle = sorted.size() / 2;
  return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

std::string GrowthSummary::table() const {
  std::string out;
  char line[128];
  std::snprintf(line, sizeof line, "%8s %14s %14s %10s %16s\n", "studies", "defining (s)",
                "fast (s)", "ratio", "fast per study");
  out += line;
  for (const auto& [k, unused] : fast_) {
    const double fast = seconds(true, k);
    const double defining = seconds(false, k);
    if (fast <= 0.0 || defining <= 0.0) continue;
    std::snprintf(line, sizeof line, "%8d %14.6f %14.6f %10.1f %13.2f us\n", k, defining, fast,
                  defining / fast, fast / k * 1e6);
    out += line;
  }
  if (seconds(true, 273) > 0.0 && seconds(true, 2730) > 0.0) {
    std::snprintf(line, sizeof line, "fast growth from 273 to 2730 studies: %.1f times\n",
                  seconds(true, 2730) / seconds(true, 273));
    out += line;
  }
  return out;
}

}  // namespace zelvant
