#include "engine/loader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/run_time_error.h"
#include "platform/console.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

using testing::CountingSpeaker;

// What a load ended with: the table, or the fault or the program's own end.
struct LoadResult {
  std::unique_ptr<Analysis> analysis;
  std::optional<RunTimeError> fault;
  bool programEnded = false;
};

LoadResult load(const ProgramConfig& config, const std::string& bytes, Console& console,
                CountingSpeaker& speaker) {
  LoadResult result;
  try {
    result.analysis = loadStudyTableFromBytes(config, bytes, console, speaker);
  } catch (const RunTimeFault& fault) {
    result.fault = fault.error;
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitStatus, 1);
    result.programEnded = true;
  }
  return result;
}

// The screen lines as written, trailing blanks of the 80 cells removed.
std::vector<std::string> screenLines(const Console& console) {
  std::vector<std::string> lines;
  for (int row = 1; row <= Screen::kRows; ++row)
    lines.push_back(console.screen().trimmedRowText(row));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<float> row(const Analysis& a, int i) {
  std::vector<float> cells;
  for (int j = 1; j <= 6; ++j) cells.push_back(a.table.cell(i, j));
  return cells;
}

TEST(Loader, SixFieldFileFillsEveryColumnAndEchoesEachValue) {
  Console console;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant2Config, "12,10,4,4,10,10\r\n11,10,2,3,20,15\r\n", console, speaker);
  ASSERT_TRUE(r.analysis);
  const Analysis& a = *r.analysis;
  EXPECT_EQ(a.k(), 2);
  EXPECT_EQ(a.studyCount, 2.0f);
  EXPECT_EQ(row(a, 1), (std::vector<float>{12, 10, 4, 4, 10, 10}));
  EXPECT_EQ(row(a, 2), (std::vector<float>{11, 10, 2, 3, 20, 15}));
  EXPECT_EQ(a.sumN1, 30.0f);
  EXPECT_EQ(a.sumN2, 25.0f);
  EXPECT_EQ(a.rosenthalForm, CorrelationForm::rhi);
  EXPECT_EQ(a.hunterSchmidtForm, CorrelationForm::rci);
  // Each echo line ends with two blanks.
  EXPECT_EQ(console.screen().rowText(1).substr(0, 34), " 1   12   10   4   4   10   10    ");
  EXPECT_EQ(screenLines(console), (std::vector<std::string>{" 1   12   10   4   4   10   10",
                                                            " 2   11   10   2   3   20   15"}));
  EXPECT_EQ(console.screen().row(), 3);
  EXPECT_EQ(console.screen().column(), 1);
}

TEST(Loader, FiveFieldRecordsShareOneStandardDeviation) {
  Console console;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant2Config, "12,10,4,10,10\r\n11,10,2,20,15", console, speaker);
  ASSERT_TRUE(r.analysis);
  EXPECT_EQ(row(*r.analysis, 1), (std::vector<float>{12, 10, 4, 4, 10, 10}));
  EXPECT_EQ(row(*r.analysis, 2), (std::vector<float>{11, 10, 2, 2, 20, 15}));
  EXPECT_EQ(screenLines(console)[0], " 1   12   10   4   10   10");
}

// Files that load the same table as the plain two-line file.
TEST(Loader, SeparatorsAndLineEndsThatReadAlike) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"no line end at the end", "12,10,4,4,10,10\r\n11,10,2,3,20,15"},
      {"blanks around commas", "12 , 10,4 ,  4,10,10\r\n11,10,2,3,20,15\r\n"},
      {"a blank instead of a comma", "12,10,4,4,10,10\r\n11 10,2,3 , 20,15\r\n"},
      {"tabs as blanks", "12\t,10,4,4,10,10\r\n11,10,2,3,20,15\r\n"},
      {"LF line ends", "12,10,4,4,10,10\n11,10,2,3,20,15\n"},
      {"lone CR line ends", "12,10,4,4,10,10\r11,10,2,3,20,15\r"},
      {"CR LF then LF", "12,10,4,4,10,10\r\n11,10,2,3,20,15\n"},
      {"Ctrl-Z ends the data", "12,10,4,4,10,10\r\n11,10,2,3,20,15\r\n\x1a garbage\r\n"},
      {"number syntax people type", "+12,1e1,4.,.4e1,10,10\r\n11,10,2,3,2E1,15\r\n"},
  };
  for (const auto& [name, bytes] : files) {
    Console console;
    CountingSpeaker speaker;
    LoadResult r = load(kZelvant2Config, bytes, console, speaker);
    ASSERT_TRUE(r.analysis) << name;
    EXPECT_EQ(row(*r.analysis, 1), (std::vector<float>{12, 10, 4, 4, 10, 10})) << name;
    EXPECT_EQ(row(*r.analysis, 2), (std::vector<float>{11, 10, 2, 3, 20, 15})) << name;
  }
}

TEST(Loader, EmptyItemsReadAsZero) {
  Console console;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant2Config, "12,,4,4,10,10\r\n11,10,2,3,20,\r\n", console, speaker);
  ASSERT_TRUE(r.analysis);
  EXPECT_EQ(row(*r.analysis, 1), (std::vector<float>{12, 0, 4, 4, 10, 10}));
  EXPECT_EQ(row(*r.analysis, 2), (std::vector<float>{11, 10, 2, 3, 20, 0}));
}

TEST(Loader, NumbersAreParsedStraightToTheNearestSingle) {
  Console console;
  CountingSpeaker speaker;
  // 1.00000005960464477539062500001 lies just above the midpoint between 1 and
  // the next single; a detour through double would round it to 1.
  LoadResult r =
      load(kZelvant2Config, "1.00000005960464477539062500001,0,1,1,10,10\r\n", console, speaker);
  ASSERT_TRUE(r.analysis);
  EXPECT_EQ(r.analysis->table.cell(1, 1), std::nextafter(1.0f, 2.0f));
}

struct RejectCase {
  std::string name;
  const ProgramConfig* config;
  std::string bytes;
  std::optional<RunTimeError> fault;   // a run-time fault, or
  std::vector<std::string> lastLines;  // the program's own messages, last screen lines
};

TEST(Loader, RejectedFiles) {
  std::string tooMany;
  for (int i = 0; i < 2731; ++i) tooMany += "1,2,3,4,5,6\r\n";
  const std::vector<RejectCase> cases = {
      {"empty file", &kZelvant2Config, "", RunTimeError::noMoreData, {}},
      {"only Ctrl-Z", &kZelvant2Config, "\x1a", RunTimeError::noMoreData, {}},
      {"empty first line",
       &kZelvant2Config,
       "\r\n1,2,3,4,5,6\r\n",
       std::nullopt,
       {"資料檔格式有誤", "每筆資料非5項就是6項"}},
      {"first line of 3 fields",
       &kZelvant2Config,
       "1,2,3\r\n1,2,3,4,5,6\r\n",
       std::nullopt,
       {"每筆資料非5項就是6項"}},
      {"more than 2730 lines", &kZelvant2Config, tooMany, RunTimeError::subscriptOutOfRange, {}},
      // Items that run out name the first line off the record width; a blank
      // line holds no item.
      {"short last record",
       &kZelvant2Config,
       "1,2,3,4,5,6\r\n1,2,3,4,5\r\n",
       std::nullopt,
       {"第2筆資料有5項,應是6項"}},
      {"blank last line",
       &kZelvant2Config,
       "1,2,3,4,5,6\r\n1,2,3,4,5,6\r\n\r\n",
       std::nullopt,
       {"第3筆資料有0項,應是6項"}},
      {"blank inner line of blanks and a tab, LF ends",
       &kZelvant2Config,
       "1,2,3,4,5,6\n \t \n1,2,3,4,5,6\n",
       std::nullopt,
       {"第2筆資料有0項,應是6項"}},
      {"short five-field record in the middle",
       &kZelvant2Config,
       "1,2,3,5,6\r\n1,2,3\r\n1,2,3,5,6\r\n",
       std::nullopt,
       {"第2筆資料有3項,應是5項"}},
      {"a long line before the short one that ends the items",
       &kZelvant2Config,
       "1,2,3,4,5,6\r\n1,2,3,4,5,6,7\r\n1,2,3\r\n",
       std::nullopt,
       {"第2筆資料有7項,應是6項"}},
      {"short correlation record",
       &kZelvant4Config,
       ".3,20,25\r\n.3,20\r\n",
       std::nullopt,
       {"第2筆資料有2項,應是3項"}},
      {"blank last line, correlation layout",
       &kZelvant4Config,
       ".3,20,25\r\n.1,30,30\r\n\r\n",
       std::nullopt,
       {"第3筆資料有0項,應是3項"}},
      {"records that shift",
       &kZelvant2Config,
       "1,2,3,4,5,6\r\n1,2,3,4,5,6,7\r\n1,2,3,4,5\r\n",
       std::nullopt,
       {"第2筆資料有7項,應是6項"}},
      {"a letter",
       &kZelvant2Config,
       "1,2,3,4,5,6\r\n1,2,x,4,5,6\r\n",
       std::nullopt,
       {"第2筆資料的第3項不是數字"}},
      {"a lone sign",
       &kZelvant2Config,
       "1,2,3,4,5,-\r\n",
       std::nullopt,
       {"第1筆資料的第6項不是數字"}},
      {"a NUL byte",
       &kZelvant2Config,
       std::string("1,2,3,4,5,6\0", 12),
       std::nullopt,
       {"第1筆資料的第6項不是數字"}},
      {"beyond the single range",
       &kZelvant2Config,
       "1,2,3,4,5,1e39\r\n",
       RunTimeError::overflow,
       {}},
      {"two-group file to the correlation program",
       &kZelvant4Config,
       "12,10,4,4,10,10\r\n",
       std::nullopt,
       {"每筆資料應是3項"}},
      {"correlation file to a two-group program",
       &kZelvant2Config,
       ".3,20,25\r\n",
       std::nullopt,
       {"每筆資料非5項就是6項"}},
      {"empty first line, correlation layout",
       &kZelvant4Config,
       "\r\n.3,20,25\r\n",
       std::nullopt,
       {"資料檔格式有誤", "每筆資料應是3項"}},
      {"correlation records that shift",
       &kZelvant4Config,
       ".3,20,25\r\n.1,2,3\r\n.1,2,3,4\r\n.1,2\r\n",
       std::nullopt,
       {"第3筆資料有4項,應是3項"}},
  };
  for (const RejectCase& c : cases) {
    Console console;
    CountingSpeaker speaker;
    LoadResult r = load(*c.config, c.bytes, console, speaker);
    EXPECT_FALSE(r.analysis) << c.name;
    EXPECT_EQ(r.fault, c.fault) << c.name;
    EXPECT_EQ(r.programEnded, !c.fault.has_value()) << c.name;
    if (!c.lastLines.empty()) {
      std::vector<std::string> lines = screenLines(console);
      ASSERT_GE(lines.size(), c.lastLines.size()) << c.name;
      lines.erase(lines.begin(), lines.end() - static_cast<long>(c.lastLines.size()));
      EXPECT_EQ(lines, c.lastLines) << c.name;
    }
  }
}

TEST(Loader, RecordCheckComesBeforeAnyValueIsRead) {
  Console console;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant2Config, "1,2\r\n1,2,3,4,5,6\r\n", console, speaker);
  EXPECT_TRUE(r.programEnded);
  EXPECT_EQ(screenLines(console), (std::vector<std::string>{"每筆資料非5項就是6項"}));
}

TEST(Loader, FullTableOf2730Lines) {
  std::string bytes;
  for (int i = 0; i < 2730; ++i) bytes += "1,2,3,4,5,6\r\n";
  Console console;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant2Config, bytes, console, speaker);
  ASSERT_TRUE(r.analysis);
  EXPECT_EQ(r.analysis->k(), 2730);
  EXPECT_EQ(r.analysis->sumN1, 5.0f * 2730);
  // The echo scrolled: the last row shows study 2730.
  EXPECT_EQ(console.screen().trimmedRowText(24), " 2730   1   2   3   4   5   6");
}

TEST(Loader, CorrelationExample) {
  Console console;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant4Config, ".3,20,25\r\n-.12,40,38\r\n", console, speaker);
  ASSERT_TRUE(r.analysis);
  EXPECT_EQ(row(*r.analysis, 1), (std::vector<float>{0, 0, 0, 0.3f, 20, 25}));
  EXPECT_EQ(row(*r.analysis, 2), (std::vector<float>{0, 0, 0, -0.12f, 40, 38}));
  EXPECT_EQ(r.analysis->sumN1, 60.0f);
  EXPECT_EQ(r.analysis->sumN2, 63.0f);
  EXPECT_EQ(screenLines(console),
            (std::vector<std::string>{" 1   .3   20   25", " 2  -.12   40   38"}));
}

}  // namespace
}  // namespace zelvant
