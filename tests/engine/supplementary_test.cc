#include "engine/supplementary.h"

#include <gtest/gtest.h>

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
  const std::vector<double> expected = {0.0217, 1.9812, 1.6470, -1.9297, -1.8589};
  for (std::size_t j = 0; j < values.size(); ++j) {
    EXPECT_NEAR(values[j].second().value(), expected[j], 0.00005) << values[j].first;
  }
}

TEST(Supplementary, WaiWeightReadsRosenthalDiThroughTi) {
  // In the correlation program ti rests on rosenthalDi, not on di.
  StudyFixture fixture(kZelvant4Config, testing::kCorrelationExample);
  const Analysis& a = fixture.analysis();
  const Single t = rosenthal::ti(a, 1);
  const Single expected = Single(25.0f * 20.0f * 43.0f) / ((t * t + 86.0f) * 45.0f) * 2.0f;
  EXPECT_EQ(waiWeight(a, 1).value(), expected.value());
}

TEST(Supplementary, EqualEffectsGiveNoWaiChiSquare) {
  StudyFixture fixture(kZelvant2Config, {{12, 10, 4, 4, 10, 10}, {7, 5, 4, 4, 10, 10}});
  EXPECT_NEAR(waiChiSquare(fixture.analysis()).value(), 0.0f, 1e-10f);
}

TEST(Supplementary, SingleStudy) {
  StudyFixture fixture(kZelvant2Config, {{11, 10, 2, 3, 20, 15}});
  const Analysis& a = fixture.analysis();
  const float zcl = zcli(a, 1).value();
  EXPECT_NEAR(Nfs05(a).value(), (zcl / 1.645f) * (zcl / 1.645f) - 1.0f, 1e-6f);
  EXPECT_NEAR(Nfs01(a).value(), (zcl / 2.33f) * (zcl / 2.33f) - 1.0f, 1e-6f);
  EXPECT_NEAR(formula12Z(a).value(), 32.0f * zcl / std::sqrt(35.0f), 1e-5f);
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string ruleOfNew() {
  std::string rule;
  for (int j = 0; j < 80; ++j) rule += "\xB7\x73";  // "新" in Big5
  return rule;
}

TEST(SupplementaryResults, LinesOfTheTwoStudyExample) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  Analysis& a = fixture.analysis();
  Report report;
  writeSupplementaryResults(a, report);
  const std::vector<std::string> expected = {
      ruleOfNew(),
      toBig5("1989的Wai卡方=") + "    .021655",
      toBig5("1991的第12公式改成zcli後的結果Z=") + formatWithoutStoring(formula12Z(a).value()),
      toBig5("1991的Zt=") + formatWithoutStoring(rosenthal::Zt(a).value()),
      toBig5("1991的第16公式改成zcli後的結果Nfs01=") + formatWithoutStoring(Nfs01(a).value()),
      toBig5("1991的第16公式改成zcli後的結果Nfs05=") + formatWithoutStoring(Nfs05(a).value()),
      "",
  };
  const std::vector<std::string> lines = splitLines(report.contents());
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t j = 0; j < lines.size(); ++j) EXPECT_EQ(lines[j], expected[j]) << "line " << j;
  EXPECT_EQ(lines[0].size(), 160u);
  // Each label ends in "=" and the 11-character field follows at once.
  for (std::size_t j = 1; j <= 5; ++j) {
    EXPECT_EQ(lines[j][lines[j].size() - 12], '=') << "line " << j;
    EXPECT_EQ(lines[j].find("?"), std::string::npos) << "line " << j;
  }
  EXPECT_EQ(lines[4].substr(lines[4].size() - 11), "  -1.929679");
}

TEST(SupplementaryResults, FaultLeavesTheLabelWritten) {
  // A zero group size: di divides by zero in the Wai chi-square's first term.
  StudyFixture fixture(kZelvant4Config, {{0, 0, 0, 0.3f, 0, 25}});
  Report report;
  try {
    writeSupplementaryResults(fixture.analysis(), report);
    FAIL() << "the run must end";
  } catch (const RunTimeFault& fault) {
    EXPECT_EQ(fault.error, RunTimeError::divisionByZero);
  }
  EXPECT_EQ(report.contents(), ruleOfNew() + "\r\n" + toBig5("1989的Wai卡方="));
}

}  // namespace
}  // namespace zelvant
