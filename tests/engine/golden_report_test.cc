// Whole reports of the worked examples, compared line by line with golden
// files whose numbers were checked against the worked examples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/programs.h"
#include "tests/support/report_checks.h"
#include "tests/support/report_outcome.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

using testing::Evaluation;
using testing::splitReportLines;

std::string goldenFile(const std::string& name) {
  return testing::sourceFile("tests/golden/" + name);
}

void expectReport(const ProgramConfig& config, const std::vector<std::array<float, 6>>& rows,
                  const std::string& golden) {
  const std::vector<std::string> expected = splitReportLines(goldenFile(golden));
  ASSERT_EQ(expected.size(), 109u) << golden;
  for (Evaluation evaluation : {Evaluation::defining, Evaluation::fast}) {
    const testing::ReportOutcome outcome = testing::reportOutcome(config, rows, evaluation);
    EXPECT_EQ(outcome.ending, "complete");
    const std::vector<std::string> actual = splitReportLines(outcome.bytes);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(actual[i], expected[i])
          << golden << " line " << i + 1 << " (" << testing::evaluationName(evaluation) << ")";
    }
  }
}

TEST(GoldenReport, TwoStudyExample) {
  expectReport(kZelvant2Config, testing::kTwoStudyExample, "TWO-STUDIES.prn");
}

TEST(GoldenReport, CorrelationExample) {
  expectReport(kZelvant4Config, testing::kCorrelationExample, "TWO-CORRELATIONS.prn");
}

// Every line of the frame has the width the layout gives it (Big5 bytes).
TEST(GoldenReport, LineWidths) {
  const std::vector<std::string> lines = splitReportLines(goldenFile("TWO-STUDIES.prn"));
  std::vector<std::size_t> boxLines;
  for (const std::string& line : lines) {
    if (line.rfind("\xa2\x7a", 0) == 0 || line.rfind("\xa2\x78", 0) == 0 ||
        line.rfind("\xa2\x75", 0) == 0 || line.rfind("\xa2\x7c", 0) == 0) {
      boxLines.push_back(line.size());
    }
  }
  EXPECT_EQ(boxLines, std::vector<std::size_t>(26, 62));
  EXPECT_EQ(lines[4].size(), 159u);                               // Hedges & Olkin study row
  EXPECT_EQ(lines[1].size(), 160u);                               // rule of 80
  EXPECT_EQ(lines[17].size(), 188u);                              // rule of 94
  EXPECT_EQ(lines[20].size(), 154u);                              // totals line
  EXPECT_EQ(lines[11].size(), 104u);                              // leave-one-out row
  for (std::size_t i = 22; i < 25; ++i) EXPECT_EQ(lines[i], "");  // three empty lines
  EXPECT_EQ(lines[25], std::string(180, '='));
}

}  // namespace
}  // namespace zelvant
