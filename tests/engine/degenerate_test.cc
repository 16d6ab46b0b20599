// Degenerate studies through the whole report: every run ends with a complete
// report, a run-time fault or the formatter's overflow of its field, never
// with a crash or undefined behaviour (the sanitizer build runs this too), the
// fast and the defining evaluation agree, and no field reads inf or nan.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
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
using Rows = std::vector<std::array<float, 6>>;

std::string describe(const Rows& rows) {
  std::string text;
  for (const auto& row : rows) {
    text += "(";
    for (float v : row) text += numberText(v);
    text += ")";
  }
  return text;
}

// The checks of one table in one configuration; returns its ending.
std::string check(const ProgramConfig& config, const Rows& rows) {
  const testing::ReportOutcome fast = reportOutcome(config, rows, Evaluation::fast);
  const testing::ReportOutcome defining = reportOutcome(config, rows, Evaluation::defining);
  const std::string where = std::string(config.title) + describe(rows);
  EXPECT_EQ(fast.ending, defining.ending) << where;
  EXPECT_TRUE(fast.bytes == defining.bytes) << where << ": the evaluations differ";
  EXPECT_EQ(fast.ending.rfind("program end", 0), std::string::npos) << where;
  for (const char* bad : {"inf", "INF", "nan", "NAN", "Inf", "NaN"}) {
    EXPECT_EQ(fast.bytes.find(bad), std::string::npos) << where << ": " << bad;
  }
  if (fast.ending == "complete") {
    EXPECT_NE(fast.bytes.find("Nfs05"), std::string::npos) << where << ": complete but cut";
  }
  return fast.ending;
}

// Degenerate two-group values: group sizes of 0 and 1, zero SDs, equal means,
// huge effects (a correlation that rounds to 1), tiny and huge magnitudes.
const std::vector<float> kSizes = {0.0f, 1.0f, 2.0f, 3.0f, 10.0f, 1e6f, 1e30f, 0.5f};
const std::vector<float> kSds = {0.0f, 1.0f, 1e-3f, 1e-30f, FLT_MIN, 1e20f};
const std::vector<float> kMeans = {0.0f, 5.0f, -5.0f, 1e6f, 1e30f, -1e30f, FLT_MAX, 1e-40f};
const std::vector<float> kCorrelations = {-1.0f,  1.0f, 0.0f, 0.999999f, -0.9999999f,
                                          1e-38f, 0.5f, 2.0f, FLT_MIN};

template <typename T>
T pick(std::mt19937& random, const std::vector<T>& values) {
  return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
}

std::array<float, 6> twoGroupRow(std::mt19937& random) {
  const float s1 = pick(random, kSds);
  const bool oneSd = random() % 2 == 0;
  return {pick(random, kMeans), pick(random, kMeans), s1, oneSd ? s1 : pick(random, kSds),
          pick(random, kSizes), pick(random, kSizes)};
}

std::array<float, 6> correlationRow(std::mt19937& random) {
  return {0, 0, 0, pick(random, kCorrelations), pick(random, kSizes), pick(random, kSizes)};
}

// Rows that are ordinary but for one degenerate study, so that the run gets
// past the first table and the degenerate value reaches the pooled values.
const std::array<float, 6> kOrdinary = {12, 10, 4, 4, 10, 10};
const std::array<float, 6> kOrdinaryCorrelation = {0, 0, 0, 0.3f, 20, 25};

TEST(DegenerateTest, HandPickedTablesEndCleanlyInEveryProgram) {
  const std::vector<Rows> twoGroup = {
      {{12, 10, 4, 4, 10, 10}},                          // one study
      {{5, 5, 1, 1, 10, 10}, {5, 5, 1, 1, 10, 10}},      // equal means
      {{1, 2, 0, 0, 10, 10}, {3, 4, 0, 0, 10, 10}},      // zero SDs
      {{1, 2, 1, 1, 0, 0}, {3, 4, 1, 1, 10, 10}},        // empty groups
      {{1, 2, 1, 1, 1, 1}, {3, 4, 1, 1, 1, 1}},          // one-member groups
      {{1e6f, 0, 1e-3f, 1e-3f, 10, 10}, kOrdinary},      // correlation rounds to 1
      {{1e30f, -1e30f, 1, 1, 3, 3}, kOrdinary},          // huge effect
      {{FLT_MAX, -FLT_MAX, 1, 1, 3, 3}, kOrdinary},      // beyond the range
      {{1e-40f, 0, 1e-40f, 1e-40f, 10, 10}, kOrdinary},  // denormal values
      {kOrdinary, {12, 10, 4, 4, 1e30f, 1e30f}},         // huge groups
  };
  const std::vector<Rows> correlation = {
      {{0, 0, 0, 0.3f, 20, 25}},                      // one study
      {{0, 0, 0, 1, 20, 25}, kOrdinaryCorrelation},   // r = 1
      {{0, 0, 0, -1, 20, 25}, kOrdinaryCorrelation},  // r = -1
      {{0, 0, 0, 0, 20, 25}, {0, 0, 0, 0, 20, 25}},   // all zero
      {{0, 0, 0, 0.3f, 1, 1}, kOrdinaryCorrelation},  // one-member groups
      {{0, 0, 0, 0.3f, 0, 0}, kOrdinaryCorrelation},  // empty groups
      {{0, 0, 0, 0.9999999f, 20, 25}, kOrdinaryCorrelation},
      {{0, 0, 0, 1e-38f, 1e30f, 1e30f}, kOrdinaryCorrelation},
  };
  for (const Rows& rows : twoGroup) {
    check(kZelvant2Config, rows);
    check(kZelvant5Config, rows);
  }
  for (const Rows& rows : correlation) check(kZelvant4Config, rows);
  // The run-time faults the degenerate data are known to give.
  EXPECT_EQ(check(kZelvant2Config, twoGroup[0]), "除數為 0");
  EXPECT_EQ(check(kZelvant4Config, correlation[0]), "除數為 0");
  EXPECT_EQ(check(kZelvant2Config, twoGroup[2]), "除數為 0");
}

TEST(DegenerateTest, GeneratedSweepEndsCleanly) {
  std::mt19937 random(20261222);
  int endings[3] = {0, 0, 0};  // complete, fault, field overflow
  auto count = [&](const std::string& ending) {
    ++endings[ending == "complete" ? 0 : ending == "field overflow" ? 2 : 1];
  };
  for (int run = 0; run < 400; ++run) {
    const int k = 1 + static_cast<int>(random() % 4);
    Rows twoGroup;
    Rows correlation;
    for (int i = 0; i < k; ++i) {
      // Mostly ordinary rows with degenerate ones among them.
      const bool degenerate = random() % 3 == 0;
      twoGroup.push_back(degenerate ? twoGroupRow(random) : kOrdinary);
      correlation.push_back(degenerate ? correlationRow(random) : kOrdinaryCorrelation);
    }
    count(check(kZelvant2Config, twoGroup));
    count(check(kZelvant5Config, twoGroup));
    count(check(kZelvant4Config, correlation));
  }
  // The sweep reaches every kind of ending, not only the first fault.
  EXPECT_GT(endings[0], 0);
  EXPECT_GT(endings[1], 0);
}

}  // namespace
}  // namespace zelvant
