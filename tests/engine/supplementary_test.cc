/*
 * Checks the five supplementary results, first as numbers and then as the labelled lines that
 * writeSupplementaryResults prints. Expected values come from the worked example or are recomputed
 * in double from a study's raw data, which keeps them independent of the Single arithmetic under
 * test. The last test shows that a label is written before its value is calculated, so a fault
 * leaves the label standing alone.
 */
#include "engine/supplementary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/number_formatter.h"
#include "engine/per_study.h"
#include "engine/report.h"
#include "engine/rosenthal/statistics.h"
#include "engine/run_time_error.h"
#include "platform/big5.h"
#include "tests/support/report_checks.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

using testing::kTwoStudyExample;
using testing::StudyFixture;

TEST(Supplementary, TwoStudyExample) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  const Analysis& a = fixture.analysis();
  const std::vector<std::pair<std::string, std::function<Single()>>> values = {
      {"waiChiSquare", [&] { return waiChiSquare(a); }},
      {"formula12Z", [&] { return formula12Z(a); }},
      {"Zt", [&] { return rosenthal::Zt(a); }},
      {"Nfs01", [&] { return Nfs01(a); }},
      {"Nfs05", [&] { return Nfs05(a); }},
  };
  // The last two follow from the sum of zcli, 0.3386 + 0.2793 = 0.6179, with k = 2: (0.6179 /
  // 2.33)^2 - 2 = -1.9297 and (0.6179 / 1.645)^2 - 2 = -1.8589.
  const std::vector<double> expected = {0.0217, 1.9812, 1.6470, -1.9297, -1.8589};
  for (std::size_t j = 0; j < values.size(); ++j) {
    EXPECT_NEAR(values[j].second().value(), expected[j], 0.00005) << values[j].first;
  }
}

TEST(Supplementary, WaiWeightReadsRosenthalDiThroughTi) {
  // In the correlation program ti rests on rosenthalDi = 2r / sqrt(1 - r * r),
  // not on di = r / sqrt(p * q) (0.6290 against 0.6037 here).
  StudyFixture fixture(kZelvant4Config, testing::kCorrelationExample);
  const double r = 0.3;
  const double rosenthalD = 2 * r / std::sqrt(1 - r * r);
  const double t = rosenthalD / std::sqrt(1.0 / 20 + 1.0 / 25);
  const double df = 20 + 25 - 2;
  // With t * t = 4.3956 and df = 43 this is 500 * 43 * 2 / (90.3956 * 45), about 10.57. Using
  // 0.6037 for the effect would change t and miss the tolerance.
  const double expected = 25.0 * 20.0 * df / ((t * t + df * 2) * 45.0) * 2;
  EXPECT_NEAR(waiWeight(fixture.analysis(), 1).value(), expected, 1e-6);
}

TEST(Supplementary, EqualEffectsGiveNoWaiChiSquare) {
  // The means differ between the studies, but the difference of 2, the deviations and the sizes
  // are the same, so both effects equal their mean.
  StudyFixture fixture(kZelvant2Config, {{12, 10, 4, 4, 10, 10}, {7, 5, 4, 4, 10, 10}});
  EXPECT_NEAR(waiChiSquare(fixture.analysis()).value(), 0.0f, 1e-10f);
}

TEST(Supplementary, SingleStudy) {
  // The study's zcli from its data in double: s = sqrt((19 * 4 + 14 * 9) / 33),
  // di = (1 - 3 / 131) / s, zcli = di / sqrt(2) (about 0.2793).
  StudyFixture fixture(kZelvant2Config, {{11, 10, 2, 3, 20, 15}});
  const Analysis& a = fixture.analysis();
  const double s = std::sqrt((19.0 * 4 + 14.0 * 9) / 33);
  const double zcl = (1 - 3.0 / 131) / s / std::sqrt(2.0);
  EXPECT_NEAR(Nfs05(a).value(), (zcl / 1.645) * (zcl / 1.645) - 1, 1e-6);
  EXPECT_NEAR(Nfs01(a).value(), (zcl / 2.33) * (zcl / 2.33) - 1, 1e-6);
  // 35 is the total group size 20 + 15, and the weight 32 is that total less 3.
  EXPECT_NEAR(formula12Z(a).value(), 32 * zcl / std::sqrt(35.0), 1e-5);
}

std::string ruleOfNew() {
  std::string rule;
  // Each pass adds one two-byte character, so the rule has 80 characters but 160 bytes.
  for (int j = 0; j < 80; ++j) rule += "\xB7\x73";  // "新" in Big5
  return rule;
}

TEST(SupplementaryResults, LinesOfTheTwoStudyExample) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  Analysis& a = fixture.analysis();
  Report report;
  writeSupplementaryResults(a, report);
  // Each label with the worked example's value to four decimals.
  const std::vector<std::pair<std::string, double>> expected = {
      {toBig5("1989的Wai卡方="), 0.0217},
      {toBig5("1991的第12公式改成zcli後的結果Z="), 1.9812},
      {toBig5("1991的Zt="), 1.6470},
      {toBig5("1991的第16公式改成zcli後的結果Nfs01="), -1.9297},
      {toBig5("1991的第16公式改成zcli後的結果Nfs05="), -1.8589},
  };
  const std::vector<std::string> lines = testing::splitReportLines(report.contents());
  // The extra line is the rule at the top, which is why label j is looked up at lines[j + 1]
  // below.
  ASSERT_EQ(lines.size(), expected.size() + 1);
  EXPECT_EQ(lines[0], ruleOfNew());
  for (std::size_t j = 0; j < expected.size(); ++j) {
    const auto& [label, value] = expected[j];
    EXPECT_EQ(lines[j + 1].substr(0, label.size()), label) << "line " << j + 1;
    testing::expectFieldsNear(lines[j + 1], label.size(), {value});
  }
  // The whole line is compared here to fix the number format: no zero before the point, and blanks
  // on the left up to 11 characters.
  EXPECT_EQ(lines[1], toBig5("1989的Wai卡方=") + "    .021655");
  EXPECT_EQ(lines[0].size(), 160u);
  // Each label ends in "=" and the 11-character field follows at once.
  for (std::size_t j = 1; j <= 5; ++j) {
    // The field fills the last 11 bytes, so the byte at size - 12 is the last one of the label.
    EXPECT_EQ(lines[j][lines[j].size() - 12], '=') << "line " << j;
    EXPECT_EQ(lines[j].find("?"), std::string::npos) << "line " << j;
  }
  EXPECT_EQ(lines[4].substr(lines[4].size() - 11), "  -1.929679");
}

TEST(SupplementaryResults, FaultLeavesTheLabelWritten) {
  // A zero group size: di divides by zero in the Wai chi-square's first term.
  StudyFixture fixture(kZelvant4Config, {{0, 0, 0, 0.3f, 0, 25}});
  Report report;
  EXPECT_EQ(testing::faultOf([&] { writeSupplementaryResults(fixture.analysis(), report); }),
            RunTimeError::divisionByZero);
  // The comparison covers the whole report: no number, no line end and none of the later labels
  // may follow the first label.
  EXPECT_EQ(report.contents(), ruleOfNew() + "\r\n" + toBig5("1989的Wai卡方="));
}

}  // namespace
}  // namespace zelvant
