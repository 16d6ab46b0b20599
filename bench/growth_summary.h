// The summary table that the report benchmark prints after its runs: per
// number of studies, the time of the defining and of the fast evaluation, their
// ratio, the fast time per study, the growth of the fast time from 273 to 2730
// studies, and the fast time on fractional group sizes over that on whole ones.
//
// With --benchmark_repetitions each benchmark reports one row per repetition
// and then its aggregates (mean, median, stddev, cv); the summary takes the
// median of the repetitions and ignores the aggregate rows, or takes the
// median row when only aggregates are reported.
#ifndef ZELVANT_BENCH_GROWTH_SUMMARY_H_
#define ZELVANT_BENCH_GROWTH_SUMMARY_H_

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zelvant {

class GrowthSummary {
 public:
  enum class Evaluation { defining, fast, fastFractional };

  // Takes the rows of one benchmark ("BM_Defining/<k>", "BM_Fast/<k>" or
  // "BM_FastFractional/<k>"); rows of other benchmarks and failed runs are
  // ignored.
  void add(const std::vector<benchmark::BenchmarkReporter::Run>& runs);

  // The time in seconds of one evaluation at k studies; 0 when not measured.
  double seconds(Evaluation evaluation, int k) const;

  // The table, one line per k measured in both evaluations, the growth line
  // when 273 and 2730 were measured, and one line per k measured with
  // fractional and whole sizes.
  std::string table() const;

 private:
  struct Times {
    std::vector<double> repetitions;  // seconds, one per iteration row
    double median = 0.0;              // the median aggregate row, if reported
  };
  std::map<Evaluation, std::map<int, Times>> times_;
};

}  // namespace zelvant

#endif  // ZELVANT_BENCH_GROWTH_SUMMARY_H_
