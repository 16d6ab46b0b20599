// What distinguishes the three programs' reports, and the pooled values of a
// real data set against an independent analysis.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/hedges_olkin/statistics.h"
#include "engine/loader.h"
#include "engine/number_formatter.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "engine/run_time_error.h"
#include "platform/big5.h"
#include "tests/support/report_checks.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

using Rows = std::vector<std::array<float, 6>>;
using testing::StudyFixture;

std::string reportOf(const ProgramConfig& config, const Rows& rows) {
  StudyFixture fixture(config, rows);
  Report report;
  writeReportBody(fixture.analysis(), report);
  return std::string(report.contents());
}

using testing::splitReportLines;

// The index of the first line that starts with `prefix`, from `from` on.
std::size_t lineStarting(const std::vector<std::string>& lines, const std::string& prefix,
                         std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].rfind(prefix, 0) == 0) return i;
  }
  ADD_FAILURE() << "no line starts with " << prefix;
  return lines.size();
}

const Rows kGroupOneLarger = {{12, 10, 4, 4, 10, 10}, {11, 10, 2, 3, 20, 15}, {9, 9, 3, 2, 12, 14}};

Rows swappedMeans(Rows rows) {
  for (auto& row : rows) std::swap(row[0], row[1]);
  return rows;
}

TEST(NonDirectional, SameReportWhenEveryEffectIsPositive) {
  EXPECT_EQ(reportOf(kZelvant2Config, kGroupOneLarger), reportOf(kZelvant5Config, kGroupOneLarger));
}

TEST(NonDirectional, SwappingTheMeansChangesOnlyTheDirectionalReport) {
  const Rows swapped = swappedMeans(kGroupOneLarger);
  EXPECT_NE(reportOf(kZelvant2Config, swapped), reportOf(kZelvant2Config, kGroupOneLarger));
  EXPECT_EQ(reportOf(kZelvant5Config, swapped), reportOf(kZelvant5Config, kGroupOneLarger));
}

TEST(NonDirectional, MixedSignsGiveALargerPooledEffect) {
  const Rows mixed = {{12, 10, 4, 4, 10, 10}, {10, 11, 2, 3, 20, 15}};
  StudyFixture directional(kZelvant2Config, mixed);
  StudyFixture nonDirectional(kZelvant5Config, mixed);
  EXPECT_GT(hedges_olkin::dPlus(nonDirectional.analysis()).value(),
            hedges_olkin::dPlus(directional.analysis()).value());
}

TEST(Correlation, ReportShowsEqualFormsAndZeroGi) {
  const std::vector<std::string> lines =
      splitReportLines(reportOf(kZelvant4Config, testing::kCorrelationExample));
  // The same number of lines as a two-group report of two studies.
  EXPECT_EQ(lines.size(),
            splitReportLines(reportOf(kZelvant2Config, testing::kTwoStudyExample)).size());

  // Every gi field of the Hedges & Olkin table is the text of 0.
  for (std::size_t row = 4; row <= 5; ++row)
    EXPECT_EQ(lines[row].substr(5 + 3 * 11, 11), "          0");

  // The two Rosenthal tables differ only in the header word.
  const std::size_t first = lineStarting(lines, "                             Rosenthal(1991)");
  const std::size_t second =
      lineStarting(lines, "                             Rosenthal(1991)", first + 1);
  for (std::size_t i = 0; i < second - first; ++i) {
    std::string a = lines[first + i];
    const std::string& b = lines[second + i];
    if (i == 2) {
      EXPECT_NE(a.find("rhi"), std::string::npos);
      a.replace(a.find("rhi"), 3, "rci");
    }
    EXPECT_EQ(a, b) << "line " << i;
  }

  // Each Hunter & Schmidt row ends in two equal pairs.
  const std::size_t hs = lineStarting(lines, "  Study       n1         n2         s        ai");
  for (std::size_t row = hs + 2; row <= hs + 3; ++row) {
    const std::string& line = lines[row];
    ASSERT_EQ(line.size(), 137u);
    EXPECT_EQ(line.substr(137 - 44, 22), line.substr(137 - 22, 22));
  }

  // The summary boxes differ only in the headers and the third row of the
  // Hedges & Olkin column.
  const std::size_t box1 = lineStarting(lines, toBig5("┌"));
  const std::size_t box2 = lineStarting(lines, toBig5("┌"), box1 + 1);
  ASSERT_EQ(box2 - box1, 13u);
  for (std::size_t i = 0; i < 13; ++i) {
    const std::string& a = lines[box1 + i];
    const std::string& b = lines[box2 + i];
    if (i == 1) continue;  // headers
    if (i == 5) {
      EXPECT_NE(a.substr(0, 13), b.substr(0, 13));  // rh against rc
      EXPECT_EQ(a.substr(13), b.substr(13));
      continue;
    }
    EXPECT_EQ(a, b) << "box line " << i + 1;
  }
}

TEST(Correlation, PerfectCorrelationDividesByZero) {
  StudyFixture fixture(kZelvant4Config, {{0, 0, 0, 1.0f, 20, 25}, {0, 0, 0, 0.2f, 30, 30}});
  Report report;
  EXPECT_EQ(testing::faultOf([&] { writeReportBody(fixture.analysis(), report); }),
            RunTimeError::divisionByZero);
}

// The bundled stroke-unit data set against an independent fixed-effect
// analysis in double precision: d+ -0.410613, SE 0.061603, Z -6.665493, Q 123.7303.
TEST(RealData, StrokeUnitsAgreeWithAnIndependentAnalysis) {
  Console console;
  testing::CountingSpeaker speaker;
  auto analysis = loadStudyTableFromBytes(
      kZelvant2Config, testing::sourceFile("examples/stroke-units.txt"), console, speaker);
  ASSERT_EQ(analysis->k(), 9);
  const Analysis& a = *analysis;
  const auto field = [](Single v) { return formatWithoutStoring(v.value()); };
  EXPECT_EQ(field(hedges_olkin::dPlus(a)), "   -.410613");
  EXPECT_EQ(field(hedges_olkin::sigmaDPlus(a)), "    .061603");
  EXPECT_EQ(field(hedges_olkin::Z(a)), "  -6.665493");
  EXPECT_EQ(field(hedges_olkin::Q(a)), "   123.7303");
}

}  // namespace
}  // namespace zelvant
