#include "bench/growth_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvant {
namespace {

using Run = benchmark::BenchmarkReporter::Run;

// A row as the library reports it: `seconds` per iteration over 4 iterations.
Run row(const std::string& function, int k, double seconds, const std::string& aggregate = "") {
  Run run;
  run.run_name.function_name = function;
  run.run_name.args = std::to_string(k);
  run.time_unit = benchmark::kMillisecond;
  run.iterations = 4;
  run.real_accumulated_time = seconds * 4;
  if (!aggregate.empty()) {
    run.run_type = Run::RT_Aggregate;
    run.aggregate_name = aggregate;
    if (aggregate == "cv") run.aggregate_unit = benchmark::kPercentage;
  }
  return run;
}

// One benchmark's rows with three repetitions: the repetitions, then the
// aggregates, of which the stddev and cv are no times at all.
std::vector<Run> repeated(const std::string& function, int k, double a, double b, double c) {
  return {row(function, k, a),           row(function, k, b),
          row(function, k, c),           row(function, k, (a + b + c) / 3, "mean"),
          row(function, k, b, "median"), row(function, k, 0.001 * a, "stddev"),
          row(function, k, 0.05, "cv")};
}

TEST(GrowthSummary, TakesTheMedianOfRepetitionsAndIgnoresTheOtherAggregates) {
  GrowthSummary summary;
  summary.add(repeated("BM_Defining", 273, 0.20, 0.21, 0.40));
  summary.add(repeated("BM_Fast", 273, 0.004, 0.003, 0.0035));
  summary.add(repeated("BM_Defining", 2730, 20.0, 19.0, 21.0));
  summary.add(repeated("BM_Fast", 2730, 0.033, 0.035, 0.050));
  summary.add(repeated("BM_FastFractional", 2730, 0.0455, 0.042, 0.040));
  EXPECT_DOUBLE_EQ(summary.seconds(GrowthSummary::Evaluation::defining, 273), 0.21);
  EXPECT_DOUBLE_EQ(summary.seconds(GrowthSummary::Evaluation::fast, 273), 0.0035);
  EXPECT_DOUBLE_EQ(summary.seconds(GrowthSummary::Evaluation::fast, 2730), 0.035);
  const std::string table = summary.table();
  EXPECT_NE(table.find("fast growth from 273 to 2730 studies: 10.0 times"), std::string::npos)
      << table;
  EXPECT_NE(table.find("fast, fractional sizes / whole sizes at 2730 studies: 1.20"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("     273       0.210000       0.003500       60.0         12.82 us"),
            std::string::npos)
      << table;
}

TEST(GrowthSummary, OneRunOrOnlyAggregates) {
  GrowthSummary summary;
  summary.add({row("BM_Fast", 273, 0.004)});  // no repetitions: the one row
  summary.add({row("BM_Fast", 2730, 0.03, "mean"), row("BM_Fast", 2730, 0.04, "median"),
               row("BM_Fast", 2730, 0.002, "stddev")});  // --benchmark_report_aggregates_only
  EXPECT_DOUBLE_EQ(summary.seconds(GrowthSummary::Evaluation::fast, 273), 0.004);
  EXPECT_DOUBLE_EQ(summary.seconds(GrowthSummary::Evaluation::fast, 2730), 0.04);
  EXPECT_DOUBLE_EQ(summary.seconds(GrowthSummary::Evaluation::defining, 2730),
                   0.0);  // not measured
  // Without the defining times there is no table row, but the growth stands.
  const std::string table = summary.table();
  EXPECT_EQ(table.substr(table.find('\n') + 1),
            "fast growth from 273 to 2730 studies: 10.0 times\n");
}

}  // namespace
}  // namespace zelvant
