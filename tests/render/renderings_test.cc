// The renderings of one report run: every field reaches them with a place
// that matches the Big5 bytes, the UTF-8 text keeps the Big5 columns, and the
// CSV fields and fault places read as documented.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/memo.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "engine/run_time_error.h"
#include "platform/big5.h"
#include "render/field_log.h"
#include "render/utf8_text.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

// Keeps whatever follows the last line end as a final element, even when it is empty: "a\r\nb\r\n"
// gives "a", "b" and "". Texts with equally many line ends therefore give equally many elements,
// which the column test relies on.
std::vector<std::string> splitLines(const std::string& text, std::string_view end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
    lines.push_back(text.substr(start, at - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// What one run leaves behind. After a fault, big5, utf8 and fields hold what was written up to
// that point; fault is empty when the run completed.
struct Rendered {
  std::string big5;
  std::string utf8;
  std::vector<FieldRecord> fields;
  std::optional<RunTimeFault> fault;
};

// Runs the report body once with both renderings attached. With fast the analysis evaluates
// through a Memo, otherwise without one, and the two ways must agree.
Rendered render(const ProgramConfig& config, const std::vector<std::array<float, 6>>& rows,
                bool fast = true) {
  testing::StudyFixture fixture(config, rows);
  Memo memo(fixture.analysis().k());
  // The analysis gets a pointer, so the Memo has to live until writeReportBody has returned.
  if (fast) fixture.analysis().memo = &memo;
  Rendered out;
  FieldLog log;
  Utf8TextRendering text(out.utf8);
  Report report;
  // Both renderings are attached before the first byte is written, so that they see the report
  // from its start.
  report.addRendering(log);
  report.addRendering(text);
  try {
    writeReportBody(fixture.analysis(), report);
  } catch (const RunTimeFault& fault) {
    // The fault is kept instead of passed on, so the caller can still look at the part of the
    // report written before it.
    out.fault = fault;
  }
  out.big5 = report.contents();
  out.fields = log.fields();
  return out;
}

struct Program {
  const char* name;
  const ProgramConfig& config;
  const std::vector<std::array<float, 6>>& rows;
};
const Program kPrograms[] = {
    {"zelvant2", kZelvant2Config, testing::kTwoStudyExample},
    {"zelvant5", kZelvant5Config, testing::kTwoStudyExample},
    {"zelvant4", kZelvant4Config, testing::kCorrelationExample},
};

TEST(Renderings, EveryFieldHasAPlaceAndStandsInTheReportWhereItSays) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const Rendered r = render(program.config, program.rows);
    ASSERT_FALSE(r.fault);
    const std::vector<std::string> lines = splitLines(r.big5, "\r\n");
    std::map<std::string, int> perTable;
    for (const FieldRecord& f : r.fields) {
      EXPECT_FALSE(f.place.label.empty()) << f.line << ":" << f.offset;
      EXPECT_FALSE(f.place.codeName.empty()) << f.line << ":" << f.offset;
      // A study row has no row label; a totals row has no study.
      EXPECT_TRUE(f.place.study == 0 || f.place.row.empty()) << f.line << ":" << f.offset;
      // Lines count from 1, and this check guards the index below. It has to be an ASSERT, since
      // going on would read past the end of the vector.
      ASSERT_LE(static_cast<std::size_t>(f.line), lines.size());
      const std::string& line = lines[static_cast<std::size_t>(f.line - 1)];
      // The offset counts bytes from 0 in the Big5 line, not characters, and the field's text must
      // equal the 11 bytes found there.
      EXPECT_EQ(line.substr(static_cast<std::size_t>(f.offset), 11), f.text) << f.line;
      ++perTable[std::string(f.place.section) + "/" + std::string(f.place.table)];
    }
    // Two studies: 14 fields a study row and 2 in the sum line; 9 and 1 in the
    // leave-one-out table; the summary boxes hold 21 each, across three sections.
    EXPECT_EQ(perTable["Hedges&Olkin(1985)/studies"], 2 * 14 + 2);
    EXPECT_EQ(perTable["Hedges&Olkin(1985)/leave-one-out"], 2 * 9 + 1);
    EXPECT_EQ(perTable["Hedges&Olkin(1985)/Total"], 14);
    EXPECT_EQ(perTable["Rosenthal(1991)/studies rhi"], 2 * 13 + 2);
    EXPECT_EQ(perTable["Rosenthal(1991)/Total"], 2 * 14);
    EXPECT_EQ(perTable["Hunter&Schmidt(1990)/bounds"], 2 * 12);
    EXPECT_EQ(perTable["Hedges&Olkin(1985)/summary rhi"] + perTable["Rosenthal(1991)/summary rhi"] +
                  perTable["Hunter&Schmidt(1990)/summary rhi"],
              21);
    EXPECT_EQ(perTable["supplementary/results"], 5);
  }
}

TEST(Renderings, AddingThemLeavesTheBytesAsTheyWere) {
  for (const Program& program : kPrograms) {
    testing::StudyFixture fixture(program.config, program.rows);
    // This report has neither renderings nor a Memo, while render() uses both by default, so equal
    // bytes show that neither of them alters the report.
    Report plain;
    writeReportBody(fixture.analysis(), plain);
    EXPECT_EQ(render(program.config, program.rows).big5, plain.contents()) << program.name;
  }
}

TEST(Renderings, TheUtf8TextTakesTheColumnsOfTheBig5Report) {
  // Columns as a UTF-8 terminal counts them: an ideograph or a full-width form
  // two, anything else one.
  const auto terminalColumns = [](const std::string& utf8) {
    int columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      // The lead byte alone gives the length of a character, which holds for well-formed UTF-8.
      // "σ" (CF 83) is two bytes and one column, "─" (E2 94 80) three bytes and one column, "新"
      // (E6 96 B0) three bytes and two columns.
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const bool wide = length == 3 && (utf8.compare(i, 3, "\xE3\x80\x80") == 0 ||  // U+3000
                                        lead == 0xE4 || lead == 0xE5 || lead == 0xE6 ||
                                        lead == 0xE7 || lead == 0xE8 || lead == 0xE9 ||
                                        utf8.compare(i, 2, "\xEF\xBC") == 0);  // full-width
      columns += wide ? 2 : 1;
      i += length;
    }
    return columns;
  };
  for (const Program& program : kPrograms) {
    const Rendered r = render(program.config, program.rows);
    const std::vector<std::string> big5 = splitLines(r.big5, "\r\n");
    const std::vector<std::string> utf8 = splitLines(r.utf8, "\n");
    ASSERT_EQ(big5.size(), utf8.size()) << program.name;
    for (std::size_t i = 0; i < big5.size(); ++i) {
      // A double-byte Big5 character takes two bytes and two columns, an ASCII character one of
      // each, so the byte length of a Big5 line is its width.
      EXPECT_EQ(terminalColumns(utf8[i]), static_cast<int>(big5[i].size()))
          << program.name << " line " << i + 1 << ": " << utf8[i];
    }
  }
}

// The records of both evaluations are the same, field by field, and so are
// the places of their faults: the export and the text rely on the fast one.
TEST(Renderings, BothEvaluationsGiveTheSameRecords) {
  // A fixed seed repeats the same studies from run to run, so a run number in a failure message
  // can be looked up again.
  std::mt19937 random(20261223);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> studies(1, 9);
  std::uniform_int_distribution<int> size(2, 60);
  int faults = 0;
  for (int run = 0; run < 60; ++run) {
    const bool correlation = run % 3 == 2;
    std::vector<std::array<float, 6>> rows;
    const int k = studies(random);
    for (int i = 0; i < k; ++i) {
      // Odd runs add a fraction to the first group's size, so sizes that are not whole numbers are
      // compared too.
      const float n1 = static_cast<float>(size(random)) + (run % 2 ? unit(random) : 0.0f);
      const float n2 = static_cast<float>(size(random));
      if (correlation) {
        // Correlation rows leave the first three places at 0 and carry a value from -0.9 to 0.9 in
        // the fourth, clear of the ±1 that makes a run fault.
        rows.push_back({0, 0, 0, unit(random) * 1.8f - 0.9f, n1, n2});
      } else {
        const float m1 = unit(random) * 20.0f;
        rows.push_back({m1, m1 + unit(random) * 6.0f - 3.0f, 0.5f + unit(random) * 4.0f,
                        0.5f + unit(random) * 4.0f, n1, n2});
      }
    }
    // The remainder of run by 3 picks the program: 0 gives kZelvant2Config, 1 kZelvant5Config and
    // 2 kZelvant4Config, 20 runs each.
    const ProgramConfig& config =
        correlation ? kZelvant4Config : (run % 3 == 0 ? kZelvant2Config : kZelvant5Config);
    const Rendered fast = render(config, rows, true);
    const Rendered defining = render(config, rows, false);
    // This holds for faulting runs too: both evaluations must stop after the same number of
    // fields.
    ASSERT_EQ(fast.fields.size(), defining.fields.size()) << "run " << run;
    for (std::size_t f = 0; f < fast.fields.size(); ++f) {
      const FieldRecord& a = fast.fields[f];
      const FieldRecord& b = defining.fields[f];
      // Values are compared by their bits, since == would call a NaN different from itself and 0
      // equal to -0.
      ASSERT_TRUE(a.place.columnLabel == b.place.columnLabel && a.place.study == b.place.study &&
                  std::bit_cast<std::uint32_t>(a.value) == std::bit_cast<std::uint32_t>(b.value) &&
                  a.text == b.text && a.line == b.line && a.offset == b.offset)
          << "run " << run << " field " << f << ": " << a.place.codeName;
    }
    ASSERT_EQ(fast.fault.has_value(), defining.fault.has_value()) << "run " << run;
    if (fast.fault) {
      ++faults;
      ASSERT_EQ(fast.fault->place.has_value(), defining.fault->place.has_value());
      if (fast.fault->place) {
        EXPECT_EQ(faultPlaceText(*fast.fault->place), faultPlaceText(*defining.fault->place));
      }
    }
  }
  // Keeps the test from passing on faulting runs alone, since at least one of the 60 has to reach
  // the end of the report.
  EXPECT_LT(faults, 60);  // most runs complete
}

TEST(TerminalText, WidensWhatIsNarrowInUtf8AndContinuesLinesToTheRight) {
  // Line-drawing characters and Greek letters take two columns in Big5 but one in a UTF-8
  // terminal, so each gains a column. Pieces with an arm to the right gain "─", which keeps the
  // line unbroken, and the others a blank. Ideographs and full-width forms already take two and
  // stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"─", "──"},        {"┌", "┌─"},  {"┬", "┬─"},          {"├", "├─"},
      {"┼", "┼─"},        {"└", "└─"},  {"┴", "┴─"},          {"┐", "┐ "},
      {"┤", "┤ "},        {"┘", "┘ "},  {"│", "│ "},          {"σdi^2", "σ di^2"},
      {"   Σ", "   Σ "},  {"新", "新"}, {"Ｃ８->", "Ｃ８->"}, {"B　　", "B　　"},
      {"plain", "plain"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(terminalText(given), expected) << given;
}

TEST(FaultPlace, NamesTheSectionTheStudyOrTotalsRowAndTheLabel) {
  struct Case {
    std::vector<std::array<float, 6>> rows;
    const ProgramConfig& config;
    const char* expected;
  };
  // A lone study stops at its Qi, two identical studies get as far as a totals row, and a
  // correlation of exactly 1 stops at the first study's ri. The texts thus cover both a place with
  // a study number and one with a row label.
  const Case cases[] = {
      {{{12, 10, 4, 4, 10, 10}},
       kZelvant2Config,
       "錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 Qi,報表到此為止"},
      {{{10, 10, 4, 4, 10, 10}, {10, 10, 4, 4, 10, 10}},
       kZelvant2Config,
       "錯誤發生在 Hunter&Schmidt(1990) 合計 rci 的 σec^2,報表到此為止"},
      {{{0, 0, 0, 1, 10, 10}, {0, 0, 0, .5f, 10, 12}},
       kZelvant4Config,
       "錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 ri,報表到此為止"},
  };
  for (const Case& c : cases) {
    const Rendered r = render(c.config, c.rows);
    // Both optionals are checked before the next line dereferences them.
    ASSERT_TRUE(r.fault && r.fault->place) << c.expected;
    EXPECT_EQ(faultPlaceText(*r.fault->place), c.expected);
  }
}

}  // namespace
}  // namespace zelvant
