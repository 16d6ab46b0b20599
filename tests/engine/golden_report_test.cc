// Whole reports of the worked examples, compared line by line with golden
// files whose numbers were checked against the worked examples.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/memo.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

using testing::StudyFixture;

std::string goldenFile(const std::string& name) {
  std::ifstream in(std::string(ZELVANT_SOURCE_DIR) + "/tests/golden/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start) + "<no line end>");
  return lines;
}

void expectReport(const ProgramConfig& config, const std::vector<std::array<float, 6>>& rows,
                  const std::string& golden) {
  const std::vector<std::string> expected = linesOf(goldenFile(golden));
  ASSERT_EQ(expected.size(), 109u) << golden;
  for (bool fast : {false, true}) {
    StudyFixture fixture(config, rows);
    std::optional<Memo> memo;
    if (fast) fixture.analysis().memo = &memo.emplace(fixture.analysis().k());
    Report report;
    writeReportBody(fixture.analysis(), report);
    const std::vector<std::string> actual = linesOf(report.contents());
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(actual[i], expected[i]) << golden << " line " << i + 1 << (fast ? " (fast)" : "");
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
  const std::vector<std::string> lines = linesOf(goldenFile("TWO-STUDIES.prn"));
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
