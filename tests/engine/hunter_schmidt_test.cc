/*
 * Checks the Hunter & Schmidt statistics one by one, then the report section built from them. The
 * analysis carries the correlation form as shared state: the same function yields the rci or the
 * rhi result depending on hunterSchmidtForm, so a test sets the form before it calls a statistic
 * that depends on it. Worked examples are compared within rounding, while sets with equal sizes,
 * equal deviations or equal means are used for identities that hold exactly or for run-time
 * faults. The section tests read the finished text back as lines and also check what the section
 * leaves behind in the analysis.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/programs.h"
#include "config/two_group.h"
#include "engine/hunter_schmidt/section.h"
#include "engine/hunter_schmidt/statistics.h"
#include "engine/number_formatter.h"
#include "engine/per_study.h"
#include "engine/report.h"
#include "engine/run_time_error.h"
#include "engine/study_table.h"
#include "platform/big5.h"
#include "tests/support/report_checks.h"
#include "tests/support/study_fixture.h"

namespace zelvant::hunter_schmidt {
namespace {

using testing::kCorrelationExample;
using testing::kTwoStudyExample;
using testing::StudyFixture;

// Half a unit in the fourth decimal, the precision of the worked values: an expected .2394 accepts
// .23935 to .23945.
constexpr double kTolerance = 0.00005;
constexpr CorrelationForm kRci = CorrelationForm::rci;
constexpr CorrelationForm kRhi = CorrelationForm::rhi;

using Pooled = std::function<Single(const Analysis&)>;
using PerStudy = std::function<Single(const Analysis&, int)>;

// Binds the selector so that families such as c8 fit in one table with statistics that take the
// analysis alone. Both captures are copies, so the result outlives the call. The int is a selector
// here, whereas in PerStudy it is a study number.
Pooled selected(Single (*statistic)(const Analysis&, int), int selector) {
  return [statistic, selector](const Analysis& a) { return statistic(a, selector); };
}

using testing::faultOf;
using testing::splitReportLines;

// The form is part of the row because one table mixes both: the same function stands in it twice,
// with different expected values.
struct PerStudyCase {
  std::string label;
  CorrelationForm form;
  PerStudy statistic;
  double study1;
  double study2;
};

TEST(HunterSchmidt, TwoStudyExamplePerStudy) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  Analysis& a = fixture.analysis();
  // Study 2 by hand: pi = 20/35 = .5714, rci = .3949 · √(.5714 · .4286) = .1954, and its error
  // variance (1 − .1954²)² / 34 = .0272.
  const std::vector<PerStudyCase> table = {
      {"ai", kRci, ai, 1.0, 1.0104},
      {"pi", kRci, pi, 0.5, 0.5714},
      {"qi", kRci, qi, 0.5, 0.4286},
      {"rci", kRci, hunterSchmidtCorrelation, 0.2394, 0.1954},
      {"σei^2", kRci, hunterSchmidtErrorVariance, 0.0468, 0.0272},
      {"rhi", kRhi, hunterSchmidtCorrelation, 0.2447, 0.1973},
      {"σrei^2", kRhi, hunterSchmidtErrorVariance, 0.0465, 0.0272},
  };
  for (const PerStudyCase& c : table) {
    a.hunterSchmidtForm = c.form;
    EXPECT_NEAR(c.statistic(a, 1).value(), c.study1, kTolerance) << c.label << " study 1";
    EXPECT_NEAR(c.statistic(a, 2).value(), c.study2, kTolerance) << c.label << " study 2";
  }
}

// One statistic with its expected value under each form; where the two are equal, as for Spool1^2,
// the form plays no part.
struct PooledCase {
  std::string label;
  Pooled statistic;
  double rci;
  double rhi;
};

TEST(HunterSchmidt, TwoStudyExampleTotalsAndBounds) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  Analysis& a = fixture.analysis();
  // Some values look odd but are right. σr is a variance despite its name: z = 9.9902 is r over
  // its square root. σp^2 is σr less σe^2, .0004 − .0343 = −.0339, and stays negative when
  // sampling error exceeds the observed variance. Spool1^2 is (9 · 16 + 19 · 4) / 28 = 7.8571. The
  // C16 bounds are not centred on rc: −1.2050 and 1.4916 have their middle at .1433, below rc =
  // .1743.
  const std::vector<PooledCase> table = {
      {"r", r, 0.2114, 0.2146},
      {"rc", rc, 0.1743, 0.1769},
      {"A", selected(mean, 1), 0.2174, 0.2210},
      {"B", selected(mean, 2), 0.2101, 0.2131},
      {"zr", selected(fisherZ, 1), 0.2147, 0.2179},
      {"zrc", selected(fisherZ, 2), 0.1761, 0.1788},
      {"σr", sigmaR, 0.0004, 0.0005},
      {"σe^2", sigmaESquared, 0.0343, 0.0342},
      {"σp^2", sigmaPSquared, -0.0339, -0.0337},
      {"σec^2", sigmaEcSquared, 0.6999, 0.7008},
      {"z", z, 9.9902, 9.4102},
      {"x^2", xSquared, 0.0259, 0.0301},
      {"Spool1^2", selected(spool, 1), 7.8571, 7.8571},
      {"Spool2^2", selected(spool, 2), 11.7391, 11.7391},
      {"sdRatio", sdRatio, 0.8181, 0.8181},
      {"C8 1", selected(c8, 1), -0.1517, -0.1479},
      {"C8 2", selected(c8, 2), 0.5745, 0.5770},
      {"C8 3", selected(c8, 3), -0.2665, -0.2626},
      {"C8 4", selected(c8, 4), 0.6894, 0.6917},
      {"C15 1", selected(c15, 1), -0.1250, -0.1220},
      {"C15 2", selected(c15, 2), 0.4736, 0.4757},
      {"C15 3", selected(c15, 3), -0.2197, -0.2165},
      {"C15 4", selected(c15, 4), 0.5682, 0.5702},
      {"C16 1", selected(c16, 1), -1.2050, -1.2039},
      {"C16 2", selected(c16, 2), 1.4916, 1.4948},
      {"C16 3", selected(c16, 3), -1.6315, -1.6308},
      {"C16 4", selected(c16, 4), 1.9181, 1.9217},
  };
  // The form is switched between the two calls, so a statistic that kept a result from the first
  // form would fail the second.
  for (const PooledCase& c : table) {
    a.hunterSchmidtForm = kRci;
    EXPECT_NEAR(c.statistic(a).value(), c.rci, kTolerance) << c.label << " rci";
    a.hunterSchmidtForm = kRhi;
    EXPECT_NEAR(c.statistic(a).value(), c.rhi, kTolerance) << c.label << " rhi";
  }
}

TEST(HunterSchmidt, CorrelationProgramTakesTheCorrelationInBothForms) {
  StudyFixture fixture(kZelvant4Config, kCorrelationExample);
  Analysis& a = fixture.analysis();
  const std::vector<double> errorVariance = {0.0188, 0.0126};
  for (int i = 1; i <= 2; ++i) {
    a.hunterSchmidtForm = kRci;
    const float rci = hunterSchmidtCorrelation(a, i).value();
    const float varianceRci = hunterSchmidtErrorVariance(a, i).value();
    a.hunterSchmidtForm = kRhi;
    // Exact comparison is possible because both forms take the correlation from the table as it
    // stands, with no conversion from di that could round differently.
    EXPECT_EQ(hunterSchmidtCorrelation(a, i).value(), rci);
    EXPECT_EQ(hunterSchmidtErrorVariance(a, i).value(), varianceRci);
    EXPECT_EQ(rci, a.table.cell(i, Column::r));
    EXPECT_NEAR(varianceRci, errorVariance[static_cast<std::size_t>(i - 1)], kTolerance);
  }

  // Spool2^2 is not 0 and r is not 0: the corrected values all vanish.
  const std::vector<std::pair<std::string, Pooled>> zeros = {
      {"Spool1^2", selected(spool, 1)},
      {"sdRatio", sdRatio},
      {"rc", rc},
      {"zrc", selected(fisherZ, 2)},
      {"correctionRatio", correctionRatio},
      {"σec^2", sigmaEcSquared},
      {"C15 1", selected(c15, 1)},
      {"C15 2", selected(c15, 2)},
      {"C15 3", selected(c15, 3)},
      {"C15 4", selected(c15, 4)},
      {"C16 1", selected(c16, 1)},
      {"C16 2", selected(c16, 2)},
      {"C16 3", selected(c16, 3)},
      {"C16 4", selected(c16, 4)},
  };
  for (CorrelationForm form : {kRci, kRhi}) {
    a.hunterSchmidtForm = form;
    // A correlation record is stored as 0, 0, 0, r, n1, n2, so r sits where a two-group record has
    // its second standard deviation. Spool2^2 therefore pools r · r and is above 0, while Spool1^2
    // pools zeros. This makes sdRatio 0 rather than a division by zero, and rc and its bounds
    // become 0 with it.
    ASSERT_GT(spool(a, 2).value(), 0.0f);
    ASSERT_NE(r(a).value(), 0.0f);
    for (const auto& [label, statistic] : zeros) {
      EXPECT_EQ(statistic(a).value(), 0.0f) << label << " form " << testing::formName(form);
    }
    const Single pooled = r(a);
    // With sdRatio at 0 the factor reduces to 1 / (1 − r²). The expected value is written in
    // Single operations so that it rounds in the same steps as the engine.
    EXPECT_EQ(restrictionFactor(a).value(), (1.0f / (1.0f - pooled * pooled)).value());
  }
}

TEST(HunterSchmidt, EqualGroupSizesHalveD) {
  StudyFixture fixture(kZelvant2Config, {{12, 10, 4, 4, 10, 10}, {7, 10, 3, 2, 25, 25}});
  Analysis& a = fixture.analysis();
  a.hunterSchmidtForm = kRci;
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(pi(a, i).value(), 0.5f);
    EXPECT_EQ(qi(a, i).value(), 0.5f);
    EXPECT_EQ(ai(a, i).value(), 1.0f);
    // With pi = qi = .5 the conversion is di · √.25, and halving a binary number loses no digits,
    // hence the exact comparison. The second study has unequal deviations to show that the group
    // sizes alone decide this.
    EXPECT_EQ(hunterSchmidtCorrelation(a, i).value(), (rosenthalDi(a, i) / 2.0f).value());
  }
}

// Both studies have the smaller mean first. rci keeps the sign of di and rhi drops it, so the
// pooled r of the same data changes sign with the form.
TEST(HunterSchmidt, NegativeDGivesNegativeRciAndPositiveRhi) {
  StudyFixture fixture(kZelvant2Config, {{10, 12, 4, 4, 10, 10}, {10, 11, 2, 3, 20, 15}});
  Analysis& a = fixture.analysis();
  for (int i = 1; i <= 2; ++i) {
    ASSERT_LT(rosenthalDi(a, i).value(), 0.0f);
    a.hunterSchmidtForm = kRci;
    EXPECT_LT(hunterSchmidtCorrelation(a, i).value(), 0.0f) << i;
    a.hunterSchmidtForm = kRhi;
    EXPECT_GT(hunterSchmidtCorrelation(a, i).value(), 0.0f) << i;
  }
  a.hunterSchmidtForm = kRci;
  EXPECT_LT(r(a).value(), 0.0f);
  a.hunterSchmidtForm = kRhi;
  EXPECT_GT(r(a).value(), 0.0f);
}

TEST(HunterSchmidt, EqualDeviationsAndSizesLeaveTheCorrelationUncorrected) {
  // Within each study the deviations and sizes match, so both pools run through the same
  // arithmetic, (9 · 16 + 14 · 9) / 23, and their ratio is exactly 1.
  StudyFixture fixture(kZelvant2Config, {{12, 10, 4, 4, 10, 10}, {11, 10, 3, 3, 15, 15}});
  Analysis& a = fixture.analysis();
  for (CorrelationForm form : {kRci, kRhi}) {
    a.hunterSchmidtForm = form;
    EXPECT_EQ(spool(a, 1).value(), spool(a, 2).value());
    EXPECT_EQ(sdRatio(a).value(), 1.0f);
    const Single pooled = r(a);
    const Single corrected = rc(a);
    EXPECT_EQ(corrected.value(), pooled.value());
    EXPECT_EQ(restrictionFactor(a).value(), 1.0f);
    EXPECT_EQ(sigmaEcSquared(a).value(), 1.0f);
    for (int selector = 1; selector <= 4; ++selector) {
      EXPECT_EQ(c15(a, selector).value(), c8(a, selector).value()) << selector;
    }
    // σec^2 is 1 here, so the C16 bounds reduce to rc plus or minus the bare quantile.
    EXPECT_EQ(c16(a, 1).value(), (corrected - 1.96f).value());
    EXPECT_EQ(c16(a, 2).value(), (Single(1.96f) + corrected).value());
    EXPECT_EQ(c16(a, 3).value(), (corrected - 2.58f).value());
    EXPECT_EQ(c16(a, 4).value(), (Single(2.58f) + corrected).value());
  }
}

TEST(HunterSchmidt, BadSelectorBeepsOnceAndEnds) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  const Analysis& a = fixture.analysis();
  struct Family {
    std::string label;
    Single (*statistic)(const Analysis&, int);
    // The highest valid selector. Valid ones run from 1, so 0 and last + 1 are the nearest bad
    // values on either side.
    int last;
  };
  const std::vector<Family> families = {
      {"mean", mean, 2}, {"fisherZ", fisherZ, 2}, {"spool", spool, 2},
      {"c8", c8, 4},     {"c15", c15, 4},         {"c16", c16, 4},
  };
  int beeps = 0;
  for (const Family& f : families) {
    for (int selector : {0, f.last + 1}) {
      EXPECT_THROW(f.statistic(a, selector), ProgramEnd) << f.label << " " << selector;
      // One speaker serves all families, so the expected count runs on from call to call: a
      // missing or doubled beep shows up at the selector that caused it.
      EXPECT_EQ(fixture.speaker().beeps, ++beeps) << f.label << " " << selector;
    }
  }
}

TEST(HunterSchmidt, EqualMeansEndTheCorrectionRatio) {
  // Equal means give di = 0 and so r = 0. rc can still be computed, but the correction ratio
  // divides by r, and σec^2 needs that ratio.
  StudyFixture fixture(kZelvant2Config, {{10, 10, 4, 4, 10, 10}, {11, 11, 2, 3, 20, 15}});
  Analysis& a = fixture.analysis();
  for (CorrelationForm form : {kRci, kRhi}) {
    a.hunterSchmidtForm = form;
    EXPECT_EQ(r(a).value(), 0.0f);
    EXPECT_EQ(rc(a).value(), 0.0f);
    EXPECT_EQ(faultOf([&] { correctionRatio(a); }), RunTimeError::divisionByZero);
    EXPECT_EQ(faultOf([&] { sigmaEcSquared(a); }), RunTimeError::divisionByZero);
  }

  // The section stops in the middle of the totals row "rci", after σp^2.
  Report report;
  EXPECT_EQ(faultOf([&] { writeHunterSchmidtSection(a, report); }), RunTimeError::divisionByZero);
  const std::vector<std::string> lines = splitReportLines(report.contents());
  ASSERT_FALSE(lines.empty());
  // The three-byte label and nine fields of 11 bytes, r to σp^2, were written before σec^2
  // faulted; the splitter's marker for a line without an end follows them.
  EXPECT_EQ(lines.back().size(), 3u + 9u * 11u + testing::kNoLineEnd.size());
  EXPECT_EQ(lines.back().substr(0, 3), "rci");
  EXPECT_NE(report.contents().substr(report.contents().size() - 2), "\r\n");
}

TEST(HunterSchmidt, GroupsOfOneEndThePooledVariance) {
  // The first groups hold one case each, so their pooled degrees of freedom are (1 − 1) + (1 − 1)
  // = 0. The second groups are unaffected, but sdRatio needs both pools and faults too.
  StudyFixture ones1(kZelvant2Config, {{12, 10, 4, 4, 1, 10}, {11, 10, 2, 3, 1, 15}});
  EXPECT_EQ(faultOf([&] { spool(ones1.analysis(), 1); }), RunTimeError::divisionByZero);
  EXPECT_NEAR(spool(ones1.analysis(), 2).value(), (9 * 16 + 14 * 9) / 23.0, kTolerance);
  EXPECT_EQ(faultOf([&] { sdRatio(ones1.analysis()); }), RunTimeError::divisionByZero);

  StudyFixture ones2(kZelvant2Config, {{12, 10, 4, 4, 10, 1}, {11, 10, 2, 3, 20, 1}});
  EXPECT_EQ(faultOf([&] { spool(ones2.analysis(), 2); }), RunTimeError::divisionByZero);
  EXPECT_NEAR(spool(ones2.analysis(), 1).value(), (9 * 16 + 19 * 4) / 28.0, kTolerance);
}

// The lines the section writes for the two-study example, compared whole.
TEST(HunterSchmidtSection, TwoStudyExampleLayout) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  Analysis& a = fixture.analysis();
  a.hunterSchmidtForm = CorrelationForm::rhi;  // overwritten before its first use
  Report report;
  writeHunterSchmidtSection(a, report);
  // The section works through rci and then rhi, and leaves rhi set in the analysis for whatever
  // runs next.
  EXPECT_EQ(a.hunterSchmidtForm, kRhi);
  const std::string_view contents = report.contents();
  ASSERT_GE(contents.size(), 2u);
  EXPECT_EQ(contents.substr(contents.size() - 2), "\r\n");
  const std::vector<std::string> lines = splitReportLines(contents);

  std::string rule68;
  for (int i = 0; i < 68; ++i) rule68 += "\xA2\x77";  // "─" in Big5
  std::string rule88;
  for (int i = 0; i < 88; ++i) rule88 += "\xA2\x77";

  // The rows of numbers are checked field by field against the worked example
  // below; every other line as it reads.
  const std::string kNumbers = "(numbers)";
  // The position in this list is the line index that rows and the width checks below use, so a
  // line added or removed shifts those indices as well. The sums in the Σ line are 10 + 20 = 30
  // and 10 + 15 = 25.
  const std::vector<std::string> expected = {
      "",
      "",
      "",
      std::string(180, '='),
      "                             Hunter&Schmidt(1990)",
      rule68,
      toBig5("  Study       n1         n2         s        ai         pi         qi         di"
             "         ri        rci     σei^2       rhi     σrei^2"),
      rule68,
      kNumbers,
      kNumbers,
      rule68,
      toBig5("   Σ") + formatWithoutStoring(30.0f) + formatWithoutStoring(25.0f),
      rule68,
      "Hunter&Schmidt(1990)=Total=========>",
      rule88,
      toBig5("          r          rc         A          B　　　　  zr         zrc      σr"
             "        σe^2      σp^2      σec^2        z        x^2     Spool1^2    Spool2^2"),
      kNumbers,
      kNumbers,
      rule88,
      rule68,
      toBig5("     Ｃ８-> down 1.96 up   Ｃ８-> down 2.58 up    Ｃ15-> down 1.96 up"
             "  Ｃ15-> down 2.58 up  Ｃ16-> down 1.96 up    Ｃ16-> down 2.58 up"),
      kNumbers,
      kNumbers,
  };
  // Fatal, because the loop and the later checks index lines up to 22.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (expected[i] != kNumbers) {
      EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    }
  }
  // Study rows: n1, n2, s, ai, pi, qi, di, ri, then rci with σei^2 and rhi with
  // σrei^2. Totals rows: r, rc, A, B, zr, zrc, σr, σe^2, σp^2, σec^2, z, x^2,
  // Spool1^2, Spool2^2. Bounds rows: Ｃ８, Ｃ15, Ｃ16, each lower 1.96, upper
  // 1.96, lower 2.58, upper 2.58.
  const std::vector<testing::PrintedRow> rows = {
      {8, "    1", {10, 10, 4, 1, 0.5, 0.5, 0.4789, 0.2447, 0.2394, 0.0468, 0.2447, 0.0465}},
      {9,
       "    2",
       {20, 15, 2.4741, 1.0104, 0.5714, 0.4286, 0.3949, 0.1993, 0.1954, 0.0272, 0.1973, 0.0272}},
      {16,
       "rci",
       {0.2114, 0.1743, 0.2174, 0.2101, 0.2147, 0.1761, 0.0004, 0.0343, -0.0339, 0.6999, 9.9902,
        0.0259, 7.8571, 11.7391}},
      {17,
       "rhi",
       {0.2146, 0.1769, 0.2210, 0.2131, 0.2179, 0.1788, 0.0005, 0.0342, -0.0337, 0.7008, 9.4102,
        0.0301, 7.8571, 11.7391}},
      {21,
       "rci",
       {-0.1517, 0.5745, -0.2665, 0.6894, -0.1250, 0.4736, -0.2197, 0.5682, -1.2050, 1.4916,
        -1.6315, 1.9181}},
      {22,
       "rhi",
       {-0.1479, 0.5770, -0.2626, 0.6917, -0.1220, 0.4757, -0.2165, 0.5702, -1.2039, 1.4948,
        -1.6308, 1.9217}},
  };
  testing::expectPrintedRows(lines, rows);
  // Widths in Big5 bytes.
  EXPECT_EQ(lines[5].size(), 136u);  // rule of 68
  EXPECT_EQ(lines[6].size(), 135u);  // column header
  // A label of 5 bytes and 12 fields of 11: 5 + 132 = 137.
  EXPECT_EQ(lines[8].size(), 137u);  // study rows
  EXPECT_EQ(lines[9].size(), 137u);
  EXPECT_EQ(lines[14].size(), 176u);  // rule of 88
  EXPECT_EQ(lines[15].size(), 158u);  // totals header
  // A label of 3 bytes and 14 fields of 11: 3 + 154 = 157.
  EXPECT_EQ(lines[16].size(), 157u);  // totals rows
  EXPECT_EQ(lines[17].size(), 157u);
  EXPECT_EQ(lines[20].size(), 134u);  // bounds header
  // A label of 3 bytes and 12 fields of 11: 3 + 132 = 135.
  EXPECT_EQ(lines[21].size(), 135u);  // bound rows
  EXPECT_EQ(lines[22].size(), 135u);
}

TEST(HunterSchmidtSection, PrintedGroupSizesAreRoundedInPlace) {
  StudyFixture fixture(kZelvant2Config,
                       {{12, 10, 4, 4, 1.5000001f, 10}, {11, 10, 2, 3, 20, 1.2500001f}});
  Analysis& a = fixture.analysis();
  // Makes sure that the literals did not already round to 1.5 and 1.25 as singles; otherwise the
  // checks after the section would prove nothing.
  ASSERT_NE(a.table.cell(1, Column::n1), 1.5f);
  ASSERT_NE(a.table.cell(2, Column::n2), 1.25f);
  Report report;
  writeHunterSchmidtSection(a, report);
  // Printing stores the rounded size back in the table, so the section changes its input and later
  // calculations work with 1.5. The order of sections can therefore matter to the last digits.
  EXPECT_EQ(a.table.cell(1, Column::n1), 1.5f);
  EXPECT_EQ(a.table.cell(2, Column::n2), 1.25f);
}

}  // namespace
}  // namespace zelvant::hunter_schmidt
