/*
 * Checks how a report gets its file name, how zOfChiSquare turns a chi-square into a z value, and
 * which form flags a full report body leaves behind. Each test with studies builds its own
 * fixtures, so flags or cells changed by one calculation do not reach another test.
 */
#include "engine/report_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "config/programs.h"
#include "engine/report_name.h"
#include "engine/run_time_error.h"
#include "engine/summary_boxes.h"
#include "tests/support/report_checks.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

CommandLineArgument argument(const std::string& asGiven) {
  const char* argv[] = {"zelvant2", asGiven.c_str()};
  return commandLineArgument(2, argv, ConsoleEncoding::utf8);
}

TEST(ReportFileName, FirstPointOfTheFileNameStartsTheExtension) {
  // The cut falls at the first point after the last slash: A.B.C gives A.prn, but the point in
  // v1.2/ stays. Only the file name turns to upper case, not its directory.
  const std::pair<const char*, const char*> cases[] = {
      {"STUDY", "STUDY.prn"},
      {"STUDY.TXT", "STUDY.prn"},
      {"STUDY.", "STUDY.prn"},
      {"A.B.C", "A.prn"},
      {"data.txt", "DATA.prn"},
      {"data/study1.txt", "data/STUDY1.prn"},
      {"./study.txt", "./STUDY.prn"},
      {"v1.2/study.txt", "v1.2/STUDY.prn"},
      {"/tmp/Mixed.Case/x", "/tmp/Mixed.Case/X.prn"},
      {"my data.txt", "MY DATA.prn"},
  };
  for (const auto& [given, expected] : cases) {
    EXPECT_EQ(reportFileName(argument(given)), expected) << given;
  }
}

TEST(ZOfChiSquare, SubtractsTheRootOfTwoKLessThree) {
  testing::StudyFixture two(kZelvant2Config, testing::kTwoStudyExample);
  EXPECT_EQ(zOfChiSquare(two.analysis(), Single(2.0f)).value(), 1.0f);  // sqrt(4) - sqrt(1)
  testing::StudyFixture three(kZelvant2Config,
                              {{1, 0, 1, 1, 5, 5}, {1, 0, 1, 1, 5, 5}, {1, 0, 1, 1, 5, 5}});
  // For k = 3 the second root is of 2 * 3 - 3 = 3. The expected value is worked out in Single too,
  // so the exact comparison sees the same rounding.
  EXPECT_EQ(zOfChiSquare(three.analysis(), Single(0.0f)).value(),
            (Single(0.0f) - sqrt(Single(3.0f))).value());
  testing::StudyFixture one(kZelvant2Config, {{12, 10, 4, 4, 10, 10}});
  // k = 1 takes the root of -1.
  EXPECT_EQ(testing::faultOf([&] { zOfChiSquare(one.analysis(), Single(1.0f)); }),
            RunTimeError::illegalFunctionCall);
}

TEST(WriteReportBody, SetsTheFlagsForEachBoxAndLeavesThemAtZero) {
  testing::StudyFixture fixture(kZelvant2Config, testing::kTwoStudyExample);
  Report report;
  writeReportBody(fixture.analysis(), report);
  EXPECT_EQ(fixture.analysis().rosenthalForm, CorrelationForm::rhi);
  EXPECT_EQ(fixture.analysis().hunterSchmidtForm, CorrelationForm::rci);
}

}  // namespace
}  // namespace zelvant
