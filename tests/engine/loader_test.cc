/*
 * Feeds byte strings to the loader and checks what comes out: the study table with its sums, the
 * echo on the screen, or the way the load ended. A helper turns the two kinds of exception into
 * plain data, so that accepted and rejected files can both be listed in tables of cases. A case
 * gets its own console and speaker, because the screen keeps what earlier loads wrote. Further
 * tests cover rounding to single, the limit on the number of studies and the transcript of a piped
 * run.
 */
#include "engine/loader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/run_time_error.h"
#include "platform/console.h"
#include "tests/support/fakes.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

using testing::CountingSpeaker;

// What a load ended with: the table, or the fault or the program's own end.
struct LoadResult {
  // Null when the load threw; at most one of the three members is then set.
  std::unique_ptr<Analysis> analysis;
  std::optional<RunTimeError> fault;
  bool programEnded = false;
};

LoadResult load(const ProgramConfig& config, const std::string& bytes, Console& console,
                CountingSpeaker& speaker) {
  LoadResult result;
  // Run-time faults and the program's own end are separate outcomes, since the engine reports them
  // by different exceptions. An exception of another type passes through and fails the test.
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

// Cells run in the order mean 1, mean 2, deviation 1, deviation 2, n1, n2. A correlation record
// has its r in the fourth cell and 0 in the first three.
std::vector<float> row(const Analysis& a, int i) {
  std::vector<float> cells;
  for (int j = 1; j <= 6; ++j) cells.push_back(a.table.cell(i, j));
  return cells;
}

// An empty echo means that the screen is not compared, not that it has to be blank.
struct LoadCase {
  std::string name;
  const ProgramConfig* config;
  std::string bytes;
  std::vector<std::vector<float>> rows;  // the table's six cells per study
  std::vector<std::string> echo;         // the screen lines, when checked
};

// Files that load, with the table and the echo they give.
TEST(Loader, FilesThatLoad) {
  const std::vector<std::vector<float>> twoStudies = {{12, 10, 4, 4, 10, 10},
                                                      {11, 10, 2, 3, 20, 15}};
  // A five-field record fills both deviation cells from its third item, yet the echo shows the
  // five items as read. In the echo a minus sign takes the place of one blank and the zero before
  // the decimal point is dropped, so −.12 lines up with .3.
  const std::vector<LoadCase> cases = {
      {"six fields",
       &kZelvant2Config,
       "12,10,4,4,10,10\r\n11,10,2,3,20,15\r\n",
       twoStudies,
       {" 1   12   10   4   4   10   10", " 2   11   10   2   3   20   15"}},
      {"five fields share one standard deviation",
       &kZelvant2Config,
       "12,10,4,10,10\r\n11,10,2,20,15",
       {{12, 10, 4, 4, 10, 10}, {11, 10, 2, 2, 20, 15}},
       {" 1   12   10   4   10   10", " 2   11   10   2   20   15"}},
      {"empty items read as 0",
       &kZelvant2Config,
       "12,,4,4,10,10\r\n11,10,2,3,20,\r\n",
       {{12, 0, 4, 4, 10, 10}, {11, 10, 2, 3, 20, 0}},
       {}},
      // 1.00000005960464477539062500001 lies just above the midpoint between 1
      // and the next single; a detour through double would round it to 1.
      {"numbers parsed straight to the nearest single",
       &kZelvant2Config,
       "1.00000005960464477539062500001,0,1,1,10,10\r\n",
       {{std::nextafter(1.0f, 2.0f), 0, 1, 1, 10, 10}},
       {}},
      {"correlation records",
       &kZelvant4Config,
       ".3,20,25\r\n-.12,40,38\r\n",
       {{0, 0, 0, 0.3f, 20, 25}, {0, 0, 0, -0.12f, 40, 38}},
       {" 1   .3   20   25", " 2  -.12   40   38"}},
      // Separators and line ends that read as the plain two-line file.
      {"no line end at the end",
       &kZelvant2Config,
       "12,10,4,4,10,10\r\n11,10,2,3,20,15",
       twoStudies,
       {}},
      {"blanks around commas",
       &kZelvant2Config,
       "12 , 10,4 ,  4,10,10\r\n11,10,2,3,20,15\r\n",
       twoStudies,
       {}},
      {"a blank instead of a comma",
       &kZelvant2Config,
       "12,10,4,4,10,10\r\n11 10,2,3 , 20,15\r\n",
       twoStudies,
       {}},
      {"tabs as blanks",
       &kZelvant2Config,
       "12\t,10,4,4,10,10\r\n11,10,2,3,20,15\r\n",
       twoStudies,
       {}},
      {"LF line ends", &kZelvant2Config, "12,10,4,4,10,10\n11,10,2,3,20,15\n", twoStudies, {}},
      {"lone CR line ends", &kZelvant2Config, "12,10,4,4,10,10\r11,10,2,3,20,15\r", twoStudies, {}},
      {"CR LF then LF", &kZelvant2Config, "12,10,4,4,10,10\r\n11,10,2,3,20,15\n", twoStudies, {}},
      {"Ctrl-Z ends the data",
       &kZelvant2Config,
       "12,10,4,4,10,10\r\n11,10,2,3,20,15\r\n\x1a garbage\r\n",
       twoStudies,
       {}},
      {"number syntax people type",
       &kZelvant2Config,
       "+12,1e1,4.,.4e1,10,10\r\n11,10,2,3,2E1,15\r\n",
       twoStudies,
       {}},
  };
  for (const LoadCase& c : cases) {
    Console console;
    CountingSpeaker speaker;
    LoadResult r = load(*c.config, c.bytes, console, speaker);
    // Fatal, because the pointer is dereferenced next.
    ASSERT_TRUE(r.analysis) << c.name;
    const Analysis& a = *r.analysis;
    // Fatal as well: the loop below indexes the expected rows by the loaded study number.
    ASSERT_EQ(a.k(), static_cast<int>(c.rows.size())) << c.name;
    EXPECT_EQ(a.studyCount, static_cast<float>(c.rows.size())) << c.name;
    // Summed in single and in study order; the sizes are small whole numbers, so the sums are
    // exact and can be compared for equality.
    float sumN1 = 0.0f;
    float sumN2 = 0.0f;
    for (int i = 1; i <= a.k(); ++i) {
      const std::vector<float>& expected = c.rows[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(row(a, i), expected) << c.name << " study " << i;
      sumN1 += expected[4];
      sumN2 += expected[5];
    }
    EXPECT_EQ(a.sumN1, sumN1) << c.name;
    EXPECT_EQ(a.sumN2, sumN2) << c.name;
    // The two forms start out different, rhi for one and rci for the other, and a load has to
    // leave them so.
    EXPECT_EQ(a.rosenthalForm, CorrelationForm::rhi) << c.name;
    EXPECT_EQ(a.hunterSchmidtForm, CorrelationForm::rci) << c.name;
    if (!c.echo.empty()) {
      EXPECT_EQ(screenLines(console), c.echo) << c.name;
      // The cursor waits at the start of the line below the last echo line.
      EXPECT_EQ(console.screen().row(), a.k() + 1) << c.name;
      EXPECT_EQ(console.screen().column(), 1) << c.name;
    }
  }
}

// Items at the edges of the single range and of its rounding read exactly as
// the C library reads them: halfway cases, long digit strings, the largest
// single, subnormal values and values that underflow to 0.
TEST(Loader, ValuesReadAsTheCLibraryReadsThem) {
  // 16777217 is halfway between two singles and goes to the even one, 16777216. 3.40282356e38
  // exceeds the largest single but still rounds down to it. 7e-46 is just under half the smallest
  // subnormal, about 1.4e-45, and becomes 0.
  const std::vector<std::string> items = {"16777217",
                                          "1.00000005960464477539062499999",
                                          "-0.1000000000000000055511151231257827",
                                          "3.4028235e38",
                                          "+3.40282356e38",
                                          "1e-40",
                                          "1.4e-45",
                                          "7e-46",
                                          "1e-50",
                                          "+.5e-44",
                                          "123456789012345678901234567890",
                                          "0.000000000000000000000000000000000000011754943"};
  std::string bytes;
  // Four items fill the first four cells of a record and 10,10 serves as the sizes. The number of
  // items must be a multiple of four, since the body reads up to i + 3.
  for (std::size_t i = 0; i < items.size(); i += 4) {
    bytes += items[i] + "," + items[i + 1] + "," + items[i + 2] + "," + items[i + 3] + ",10,10\n";
  }
  Console console;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant2Config, bytes, console, speaker);
  ASSERT_TRUE(r.analysis);
  // Item i is in record i / 4 + 1, column i % 4 + 1: item 5 is read back from record 2, column 2.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float cell =
        r.analysis->table.cell(static_cast<int>(i / 4) + 1, static_cast<int>(i % 4) + 1);
    const float expected = std::strtof(items[i].c_str(), nullptr);
    // Bits are compared so that a zero with the wrong sign would count as a difference.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(cell), std::bit_cast<std::uint32_t>(expected))
        << items[i];
  }
}

// Without a fault the case expects the program to end itself with a message. Empty lastLines
// leaves the screen unchecked.
struct RejectCase {
  std::string name;
  const ProgramConfig* config;
  std::string bytes;
  std::optional<RunTimeError> fault;   // a run-time fault, or
  std::vector<std::string> lastLines;  // the last screen lines: the echo, the messages
};

TEST(Loader, RejectedFiles) {
  std::string tooMany;
  // One line more than the table holds.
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
       {" 2   1   2   3   4   5", "第2筆資料有5項,應是6項"}},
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
       {" 1   1   2   3   4   5   6", " 2   1   2", "第2筆資料的第3項不是數字"}},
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
       {" 1   1   2   3   4   5"}},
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
    // The two outcomes exclude each other: the program ends itself exactly when no fault is
    // expected.
    EXPECT_EQ(r.programEnded, !c.fault.has_value()) << c.name;
    if (!c.lastLines.empty()) {
      std::vector<std::string> lines = screenLines(console);
      // Fatal, because the erase below would otherwise step back past the beginning.
      ASSERT_GE(lines.size(), c.lastLines.size()) << c.name;
      // Keeps as many closing lines as the case lists, so a case can leave out the echo of earlier
      // records.
      lines.erase(lines.begin(), lines.end() - static_cast<long>(c.lastLines.size()));
      EXPECT_EQ(lines, c.lastLines) << c.name;
    }
  }
}

// The first line has a wrong width and the second a right one. The screen must hold the message
// alone: an echo of 1 and 2 would mean that values were read before the width was checked.
TEST(Loader, RecordCheckComesBeforeAnyValueIsRead) {
  Console console;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant2Config, "1,2\r\n1,2,3,4,5,6\r\n", console, speaker);
  EXPECT_TRUE(r.programEnded);
  EXPECT_EQ(screenLines(console), (std::vector<std::string>{"每筆資料非5項就是6項"}));
}

TEST(Loader, FullTableOf2730Lines) {
  std::string bytes;
  // Exactly the number of studies the table holds; one more is a subscript fault.
  for (int i = 0; i < 2730; ++i) bytes += "1,2,3,4,5,6\r\n";
  Console console;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant2Config, bytes, console, speaker);
  ASSERT_TRUE(r.analysis);
  EXPECT_EQ(r.analysis->k(), 2730);
  // 5 · 2730 = 13650, and each partial sum is a whole number that a single holds exactly.
  EXPECT_EQ(r.analysis->sumN1, 5.0f * 2730);
  // The echo scrolled: the last row shows study 2730.
  EXPECT_EQ(console.screen().trimmedRowText(24), " 2730   1   2   3   4   5   6");
}

// A piped run's transcript holds every echo line once, in order, although
// all but the first 24 are written on the screen's last row.
TEST(Loader, EveryEchoLineReachesTheTranscript) {
  std::string bytes;
  std::string expected;
  for (int i = 1; i <= 2730; ++i) {
    // The first value runs through 0 to 96 and the size through 10 to 22, so neighbouring lines
    // differ in more than their number, and a line with another record's values would be noticed.
    const std::string first = std::to_string(i % 97);
    const std::string size = std::to_string(10 + i % 13);
    bytes += first + ",2.5,-3,4," + size + ",6\n";
    // Written by hand and not with the engine's formatter, so the test does not share its
    // mistakes. The −3 has two blanks before it instead of three because the sign uses one.
    expected += " " + std::to_string(i) + "   " + first + "   2.5  -3   4   " + size + "   6\n";
  }
  testing::TranscriptConsole piped;
  CountingSpeaker speaker;
  LoadResult r = load(kZelvant2Config, bytes, piped.console(), speaker);
  ASSERT_TRUE(r.analysis);
  // The transcript is collected after the load has returned and compared whole, so a line that is
  // lost, doubled or out of order fails.
  EXPECT_EQ(piped.finish(), expected);
}

}  // namespace
}  // namespace zelvant
