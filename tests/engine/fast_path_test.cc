// The fast evaluation must print exactly the bytes of the defining evaluation,
// and end with the same fault at the same byte, on every table.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/memo.h"
#include "engine/number_formatter.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "engine/run_time_error.h"
#include "tests/support/report_outcome.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

using testing::Evaluation;
using testing::reportOutcome;

// Generated tables: whole and fractional group sizes (the printed rounding
// then changes cells), mixed signs, near-degenerate studies.
std::vector<std::array<float, 6>> generatedTable(std::mt19937& random, bool correlation) {
  std::uniform_int_distribution<int> studies(1, 12);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> size(1, 60);
  const int k = studies(random);
  const bool fractional = unit(random) < 0.4f;
  std::vector<std::array<float, 6>> rows;
  for (int i = 0; i < k; ++i) {
    float n1 = static_cast<float>(size(random));
    float n2 = static_cast<float>(size(random));
    if (fractional) {
      n1 += unit(random);
      n2 += unit(random);
    }
    const float kind = unit(random);
    if (correlation) {
      float r = unit(random) * 1.8f - 0.9f;
      if (kind < 0.05f) r = 0.0f;
      if (kind > 0.97f) r = 0.9999999f;
      rows.push_back({0, 0, 0, r, n1, n2});
    } else {
      const float m1 = unit(random) * 20.0f;
      float m2 = unit(random) * 20.0f;
      float sd1 = 0.5f + unit(random) * 5.0f;
      const float sd2 = 0.5f + unit(random) * 5.0f;
      if (kind < 0.05f) m2 = m1;        // equal means
      if (kind > 0.97f) sd1 = 0.0001f;  // a huge effect
      rows.push_back({m1, m2, sd1, sd2, n1, n2});
    }
  }
  return rows;
}

TEST(FastPath, PrintsTheBytesOfTheDefiningEvaluation) {
  std::mt19937 random(20261222);
  int faults = 0;
  int rounded = 0;
  for (int run = 0; run < 300; ++run) {
    const bool correlation = run % 3 == 2;
    const ProgramConfig& config =
        correlation ? kZelvant4Config : (run % 3 == 0 ? kZelvant2Config : kZelvant5Config);
    const auto rows = generatedTable(random, correlation);
    const testing::ReportOutcome defining = reportOutcome(config, rows, Evaluation::defining);
    const testing::ReportOutcome fast = reportOutcome(config, rows, Evaluation::fast);
    ASSERT_EQ(fast.ending, defining.ending) << "run " << run;
    ASSERT_EQ(fast.bytes.size(), defining.bytes.size()) << "run " << run;
    ASSERT_TRUE(fast.bytes == defining.bytes) << "run " << run;
    faults += defining.ending != "complete";
    for (const auto& row : rows) rounded += row[4] != std::floor(row[4]);
  }
  // The sweep covers both complete reports and faults, and changed cells.
  EXPECT_GT(faults, 5);
  EXPECT_LT(faults, 250);
  EXPECT_GT(rounded, 50);
}

// A cell with more than six decimals is rounded when it is printed; the
// values computed afterwards must see the rounded cell in both evaluations.
TEST(FastPath, FollowsTheInPlaceRoundingOfPrintedCells) {
  const std::vector<std::array<float, 6>> rows = {{12, 10, 4, 4, 10.1234567f, 10.7654321f},
                                                  {11, 10, 2, 3, 20.0000004f, 15.9999996f},
                                                  {9, 10, 3, 2.5f, 12.3333333f, 14}};
  const std::vector<std::array<float, 6>> correlations = {{0, 0, 0, 0.3f, 20.1234567f, 25},
                                                          {0, 0, 0, -0.12f, 40, 38.7654321f}};
  for (const auto& [config, table] :
       {std::pair{&kZelvant2Config, rows}, std::pair{&kZelvant4Config, correlations}}) {
    const testing::ReportOutcome defining = reportOutcome(*config, table, Evaluation::defining);
    const testing::ReportOutcome fast = reportOutcome(*config, table, Evaluation::fast);
    EXPECT_EQ(defining.ending, "complete");
    EXPECT_TRUE(fast.bytes == defining.bytes);
  }
}

// Files of fractional group sizes with seven decimals: printing each row
// rounds its cells in place, so nearly every row changes the table while the
// pooled sums are in use. Both evaluations must still agree byte for byte.
TEST(FastPath, ManyRoundedCellsInLargerTables) {
  std::mt19937 random(5123457);
  std::uniform_int_distribution<int> whole(1, 6);  // where a float holds seven decimals
  std::uniform_int_distribution<int> decimals(1, 9999999);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto fractionalSize = [&] {
    return static_cast<float>(whole(random)) + static_cast<float>(decimals(random)) * 1e-7f;
  };
  for (const ProgramConfig* config : {&kZelvant2Config, &kZelvant5Config, &kZelvant4Config}) {
    std::vector<std::array<float, 6>> rows;
    int changing = 0;
    for (int i = 0; i < 150; ++i) {
      const float n1 = fractionalSize();
      const float n2 = fractionalSize();
      // A cell changes when it is no six-decimal number (computed in double).
      for (float size : {n1, n2}) {
        const double six = std::round(static_cast<double>(size) * 1e6) / 1e6;
        changing += static_cast<float>(six) != size;
      }
      if (config == &kZelvant4Config) {
        rows.push_back({0, 0, 0, unit(random) * 1.6f - 0.8f, n1, n2});
      } else {
        rows.push_back({10 + unit(random) * 10, 10 + unit(random) * 10, 1 + unit(random) * 5,
                        1 + unit(random) * 5, n1, n2});
      }
    }
    ASSERT_GT(changing, 150) << "the table must have cells that the rounding changes";
    const testing::ReportOutcome defining = reportOutcome(*config, rows, Evaluation::defining);
    const testing::ReportOutcome fast = reportOutcome(*config, rows, Evaluation::fast);
    EXPECT_EQ(defining.ending, "complete") << config->title;
    EXPECT_EQ(fast.ending, defining.ending) << config->title;
    EXPECT_TRUE(fast.bytes == defining.bytes) << config->title;
  }
}

}  // namespace
}  // namespace zelvant
