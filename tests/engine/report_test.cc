// The report's buffer: every piece lands in order whether the report is kept
// in memory (and grows) or passed on to its file in large pieces, and the
// renderings see the same pieces.
#include "engine/report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/number_formatter.h"
#include "engine/run_time_error.h"
#include "platform/big5.h"

namespace zelvant {
namespace {

// An output file that keeps each append apart; the `failAt`th append fails.
class RecordingFile : public OutputFile {
 public:
  RecordingFile(std::vector<std::string>& appends, int failAt)
      : appends_(appends), failAt_(failAt) {}
  bool append(std::string_view bytes) override {
    if (static_cast<int>(appends_.size()) + 1 == failAt_) return false;
    appends_.emplace_back(bytes);
    return true;
  }
  bool commit() override { return true; }
  void abandon() override {}

 private:
  std::vector<std::string>& appends_;
  int failAt_;
};

// A rendering that writes down what it is given, as the Big5 bytes would be.
class Transcript : public ReportRendering {
 public:
  void text(std::string_view utf8) override { bytes += toBig5(utf8); }
  void rule(std::string_view character, int count) override {
    for (int i = 0; i < count; ++i) bytes += toBig5(character);
  }
  void field(const FieldRecord& record) override { bytes += record.text; }
  void endLine() override { bytes += "\r\n"; }
  std::string bytes;
};

// Writes `rows` rows of pieces of every kind into `report` and returns the
// bytes they must give, built from the pieces one by one.
std::string writeRows(Report& report, int rows) {
  std::string expected;
  for (int i = 1; i <= rows; ++i) {
    report.studyNumber(i);
    expected += studyNumberField(i);
    report.write(" σ=");
    expected += toBig5(" σ=");
    for (int j = 0; j < 7; ++j) {
      const float value = static_cast<float>(i) / static_cast<float>(j + 3) - 2.0f;
      report.field(value);
      expected += formatWithoutStoring(value);
    }
    float stored = static_cast<float>(i) * 1.0000001f;
    float copy = stored;
    report.fieldRoundingInPlace(stored);
    expected += formatNumber(copy);
    EXPECT_EQ(stored, copy);
    report.rule(i % 2 == 0 ? "─" : "-", i % 5);
    for (int r = 0; r < i % 5; ++r) expected += toBig5(i % 2 == 0 ? "─" : "-");
    report.endLine();
    expected += "\r\n";
  }
  return expected;
}

TEST(Report, AMemoryReportKeepsEveryPieceInOrderAsItGrows) {
  Report report;
  Transcript transcript;
  report.addRendering(transcript);
  const std::string expected = writeRows(report, 3000);  // far beyond any first allocation
  ASSERT_GT(expected.size(), 300000u);
  EXPECT_EQ(report.contents(), expected);
  EXPECT_EQ(report.size(), static_cast<long long>(expected.size()));
  EXPECT_EQ(transcript.bytes, expected);
  EXPECT_EQ(report.lineNumber(), 3001);
}

TEST(Report, AFileReportPassesTheSameBytesOnInLargePieces) {
  std::vector<std::string> appends;
  Report report(std::make_unique<RecordingFile>(appends, 0));
  const std::string expected = writeRows(report, 3000);
  EXPECT_EQ(report.size(), static_cast<long long>(expected.size()));
  report.close();
  std::string written;
  for (const std::string& piece : appends) written += piece;
  EXPECT_EQ(written, expected);
  ASSERT_GE(appends.size(), 4u);
  for (std::size_t i = 0; i + 1 < appends.size(); ++i) EXPECT_GE(appends[i].size(), 65536u) << i;
}

TEST(Report, AFailedWriteEndsTheRunWithTheAccessFault) {
  std::vector<std::string> appends;
  Report report(std::make_unique<RecordingFile>(appends, 2));
  try {
    writeRows(report, 3000);
    FAIL() << "the second append failed unseen";
  } catch (const RunTimeFault& fault) {
    EXPECT_EQ(fault.error, RunTimeError::pathOrFileAccess);
  }
  EXPECT_EQ(appends.size(), 1u);
}

TEST(Report, ARenderingOnlyReportKeepsNoBytesButGivesEveryPiece) {
  Transcript transcript;
  Report report(transcript);
  std::string expected;
  {
    Report memory;
    expected = writeRows(memory, 50);
  }
  EXPECT_EQ(writeRows(report, 50), expected);
  EXPECT_EQ(transcript.bytes, expected);
  EXPECT_TRUE(report.contents().empty());
  EXPECT_EQ(report.size(), 0);
}

// Columns are counted as in Big5: two for each character that is not ASCII.
TEST(Report, CountsTheBig5ColumnsOfEachPiece) {
  Report report;
  report.studyNumber(12);
  EXPECT_EQ(report.columnNumber(), 5);
  report.write("σ Σ");
  EXPECT_EQ(report.columnNumber(), 10);
  report.rule("─", 3);
  EXPECT_EQ(report.columnNumber(), 16);
  report.field(1.5f);
  EXPECT_EQ(report.columnNumber(), 27);
  EXPECT_EQ(report.contents().size(), 27u);
  report.endLine();
  EXPECT_EQ(report.columnNumber(), 0);
  EXPECT_EQ(report.lineNumber(), 2);
}

}  // namespace
}  // namespace zelvant
