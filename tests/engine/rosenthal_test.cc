/*
 * Checks the Rosenthal statistics against worked values, then the printed section that carries
 * them. Two lists of named functions drive many of the tests: a loop sets rosenthalForm on the
 * fixture's analysis and calls the functions of a list, so expected values must keep the order of
 * that list. The form is shared state read when a statistic is called, so it has to be set before
 * the calls that depend on it. The section tests split the written report into lines and check its
 * text, fields, widths and what remains after a fault.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/programs.h"
#include "config/two_group.h"
#include "engine/hedges_olkin/statistics.h"
#include "engine/number_formatter.h"
#include "engine/per_study.h"
#include "engine/report.h"
#include "engine/rosenthal/section.h"
#include "engine/rosenthal/statistics.h"
#include "engine/run_time_error.h"
#include "engine/study_table.h"
#include "tests/support/report_checks.h"
#include "tests/support/study_fixture.h"

namespace zelvant::rosenthal {
namespace {

using testing::faultOf;
using testing::kCorrelationExample;
using testing::kTwoStudyExample;
using testing::StudyFixture;

using PerStudy = std::function<Single(const Analysis&, int)>;
using Pooled = std::function<Single(const Analysis&)>;

// One statistic with its expected value for study 1 and study 2. It serves figures that must come
// out the same in both forms, so a single pair of numbers is enough for the whole form loop.
struct PerStudyCase {
  std::string label;
  PerStudy statistic;
  double study1;
  double study2;
};

struct NamedPerStudy {
  std::string label;
  PerStudy statistic;
};

// The statistics whose value follows rosenthalForm, in the order the tables
// of each form list them.
const std::vector<NamedPerStudy>& correlationStatistics() {
  // The list is built once, on first use, and the returned reference stays valid afterwards.
  // Position matters, because the tests look up expected values by index: study1[1] belongs to
  // zri. A printed study row has these six in another order: zri, zrc1i, zrc2i, the correlation,
  // rc1i, rc2i.
  static const std::vector<NamedPerStudy> statistics = {
      {"correlation", rosenthalCorrelation},
      {"zri", zri},
      {"zrc1i", zrc1i},
      {"rc1i", rc1i},
      {"zrc2i", zrc2i},
      {"rc2i", rc2i},
  };
  return statistics;
}

// The 14 statistics of a totals row, in print order.
const std::vector<std::pair<std::string, Pooled>>& totalsStatistics() {
  // The lambdas fix the selector, so that functions which need one fit the Pooled signature. The
  // position is also the index into the expected rows: 0.3950 at index 6 belongs to upDown with
  // selector 1.
  static const std::vector<std::pair<std::string, Pooled>> statistics = {
      {"Zrc2", Zrc2},
      {"r", r},
      {"A", [](const Analysis& a) { return meanZ(a, 1); }},
      {"ra", [](const Analysis& a) { return meanR(a, 1); }},
      {"B", [](const Analysis& a) { return meanZ(a, 2); }},
      {"rb", [](const Analysis& a) { return meanR(a, 2); }},
      {"up", [](const Analysis& a) { return upDown(a, 1); }},
      {"down", [](const Analysis& a) { return upDown(a, 2); }},
      {"Nfs.01", [](const Analysis& a) { return Nfs(a, 1); }},
      {"Nfs.05", [](const Analysis& a) { return Nfs(a, 2); }},
      {"Nfs.20", [](const Analysis& a) { return Nfs(a, 3); }},
      {"Nfs.50", [](const Analysis& a) { return Nfs(a, 4); }},
      {"Z", Z},
      {"x^2", xSquared},
  };
  return statistics;
}

TEST(Rosenthal, TwoStudyExamplePerStudyInBothForms) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  Analysis& a = fixture.analysis();
  const std::vector<PerStudyCase> independent = {
      {"n", n, 5.0, 8.5714},
      {"ti", ti, 1.0708, 1.1562},
      {"zi", zi, 1.0396, 1.1361},
  };
  struct FormValues {
    CorrelationForm form;
    std::vector<double> study1;
    std::vector<double> study2;
  };
  const std::vector<FormValues> forms = {
      {CorrelationForm::rhi,
       {0.2447, 0.2498, 0.2433, 0.2387, 0.2435, 0.2388},
       {0.1973, 0.1999, 0.1970, 0.1945, 0.1971, 0.1946}},
      {CorrelationForm::rci,
       {0.2394, 0.2442, 0.2379, 0.2335, 0.2380, 0.2336},
       {0.1954, 0.1980, 0.1951, 0.1927, 0.1952, 0.1927}},
  };
  // Both forms run on one analysis without loading it again, so a correlation kept from the rhi
  // pass would fail in the rci pass. The tolerance is half a unit of the fourth decimal, the
  // precision of the worked values.
  for (const FormValues& f : forms) {
    a.rosenthalForm = f.form;
    for (const PerStudyCase& c : independent) {
      EXPECT_NEAR(c.statistic(a, 1).value(), c.study1, 0.00005)
          << c.label << " form " << testing::formName(f.form);
      EXPECT_NEAR(c.statistic(a, 2).value(), c.study2, 0.00005)
          << c.label << " form " << testing::formName(f.form);
    }
    // List and values are matched by index alone, and operator[] checks no bounds. A statistic
    // added to the list therefore needs a value in all four vectors, two studies in each of two
    // forms.
    for (std::size_t j = 0; j < correlationStatistics().size(); ++j) {
      const NamedPerStudy& s = correlationStatistics()[j];
      EXPECT_NEAR(s.statistic(a, 1).value(), f.study1[j], 0.00005)
          << s.label << " form " << testing::formName(f.form);
      EXPECT_NEAR(s.statistic(a, 2).value(), f.study2[j], 0.00005)
          << s.label << " form " << testing::formName(f.form);
    }
  }
}

TEST(Rosenthal, TwoStudyExampleTotalsInBothForms) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  Analysis& a = fixture.analysis();
  const std::vector<std::pair<CorrelationForm, std::vector<double>>> rows = {
      {CorrelationForm::rhi,
       {0.2132, 0.2100, 0.2203, 0.2168, 0.2126, 0.2094, 0.3950, 0.6050, -1.1281, -0.2508, 2.2567,
        -0.2973, 1.4923, 0.0239}},
      {CorrelationForm::rci,
       {0.2100, 0.2070, 0.2166, 0.2133, 0.2094, 0.2064, 0.3965, 0.6035, -1.1281, -0.2508, 2.2567,
        -0.2973, 1.4702, 0.0204}},
  };
  // Indexes 8 to 11, the fail-safe numbers, are equal in both rows. The other ten values shift
  // with the form, for example 1.4923 against 1.4702 at index 12.
  for (const auto& [form, expected] : rows) {
    a.rosenthalForm = form;
    for (std::size_t j = 0; j < totalsStatistics().size(); ++j) {
      EXPECT_NEAR(totalsStatistics()[j].second(a).value(), expected[j], 0.00005)
          << totalsStatistics()[j].first << " form " << testing::formName(form);
    }
    EXPECT_NEAR(Zt(a).value(), 1.6470, 0.00005) << "form " << testing::formName(form);
    // up and down lie symmetrically around one half.
    EXPECT_NEAR((upDown(a, 1) + upDown(a, 2)).value(), 1.0f, 1e-6f);
    // Selector 1 gives the lower value: 0.3950 against 0.6050 in the form rhi.
    EXPECT_LE(upDown(a, 1).value(), upDown(a, 2).value());
  }
}

TEST(Rosenthal, CorrelationExampleReadsRosenthalDiAndTheStudysR) {
  StudyFixture fixture(kZelvant4Config, kCorrelationExample);
  Analysis& a = fixture.analysis();
  // The second study has a negative effect, and the sign is treated differently: ti and zri keep
  // it, while zi comes out positive. The figure 2.0966 is 0.62897 * sqrt(20 * 25 / 45), where
  // 0.62897 is 2 * 0.3 / sqrt(1 - 0.3 * 0.3).
  const std::vector<PerStudyCase> table = {
      {"ti", ti, 2.0966, -1.0672},
      {"zi", zi, 2.0338, 1.0597},
      {"zri", zri, 0.3095, -0.1206},
  };
  for (CorrelationForm form : {CorrelationForm::rhi, CorrelationForm::rci}) {
    a.rosenthalForm = form;
    for (const PerStudyCase& c : table) {
      EXPECT_NEAR(c.statistic(a, 1).value(), c.study1, 0.00005)
          << c.label << " form " << testing::formName(form);
      EXPECT_NEAR(c.statistic(a, 2).value(), c.study2, 0.00005)
          << c.label << " form " << testing::formName(form);
    }
  }
  // The correlation keeps its sign, and the totals do not depend on the form.
  a.rosenthalForm = CorrelationForm::rhi;
  // The totals are kept as float and compared with EXPECT_EQ further down, so the two forms must
  // agree exactly and not just to four decimals.
  std::vector<float> rhiTotals;
  for (const auto& [label, statistic] : totalsStatistics())
    rhiTotals.push_back(statistic(a).value());
  EXPECT_LT(zrc2i(a, 2).value(), 0.0f);
  a.rosenthalForm = CorrelationForm::rci;
  for (std::size_t j = 0; j < totalsStatistics().size(); ++j) {
    EXPECT_EQ(totalsStatistics()[j].second(a).value(), rhiTotals[j]) << totalsStatistics()[j].first;
  }
}

TEST(Rosenthal, EqualMeansGiveZeros) {
  // The groups differ in spread and size, so it is the equal means alone that bring the zeros.
  // EXPECT_EQ would also accept a negative zero, since -0.0f == 0.0f.
  StudyFixture fixture(kZelvant2Config, {{5, 5, 2, 3, 10, 12}});
  Analysis& a = fixture.analysis();
  for (CorrelationForm form : {CorrelationForm::rhi, CorrelationForm::rci}) {
    a.rosenthalForm = form;
    EXPECT_EQ(ti(a, 1).value(), 0.0f);
    EXPECT_EQ(zi(a, 1).value(), 0.0f);
    for (const NamedPerStudy& s : correlationStatistics()) {
      EXPECT_EQ(s.statistic(a, 1).value(), 0.0f) << s.label << " form " << testing::formName(form);
    }
  }
}

TEST(Rosenthal, NegativeDiGivesNegativeTiButPositiveZiAndCorrelations) {
  // The studies mirror each other: same deviations and sizes, means swapped. Their effects differ
  // only in sign, which is why exact comparisons work below. The minus survives in ti, while zi
  // and the correlation statistics come out positive and equal, unlike the correlation program,
  // where a negative r stays negative.
  StudyFixture fixture(kZelvant2Config, {{10, 12, 4, 4, 10, 10}, {12, 10, 4, 4, 10, 10}});
  Analysis& a = fixture.analysis();
  ASSERT_LT(rosenthalDi(a, 1).value(), 0.0f);
  EXPECT_EQ(ti(a, 1).value(), -ti(a, 2).value());
  EXPECT_LT(ti(a, 1).value(), 0.0f);
  EXPECT_EQ(zi(a, 1).value(), zi(a, 2).value());
  EXPECT_GT(zi(a, 1).value(), 0.0f);
  for (CorrelationForm form : {CorrelationForm::rhi, CorrelationForm::rci}) {
    a.rosenthalForm = form;
    for (const NamedPerStudy& s : correlationStatistics()) {
      EXPECT_GT(s.statistic(a, 1).value(), 0.0f) << s.label << " form " << testing::formName(form);
      EXPECT_EQ(s.statistic(a, 1).value(), s.statistic(a, 2).value()) << s.label;
    }
  }
}

TEST(Rosenthal, RciFormFallsBackToRhiFromDOfTwo) {
  // Equal groups: rci is |d| / 2 below |d| = 2 and the rhi form from there on.
  StudyFixture fixture(kZelvant2Config, {{12, 10, 4, 4, 10, 10}, {20, 10, 2, 2, 10, 10}});
  Analysis& a = fixture.analysis();
  a.rosenthalForm = CorrelationForm::rci;
  EXPECT_NEAR(rosenthalCorrelation(a, 1).value(), rosenthalDi(a, 1).value() / 2.0f, 1e-6f);
  // Here d is 5 * (1 - 3 / 71), about 4.79. Half of that is 2.39, which no correlation can reach,
  // so the rhi value has to step in. ASSERT ends the test if the data ever stop reaching the
  // fallback, as the checks after it would then prove nothing.
  ASSERT_GT(rosenthalDi(a, 2).value(), 2.0f);
  EXPECT_EQ(rosenthalCorrelation(a, 2).value(), two_group::rosenthalRhi(a, 2).value());
  EXPECT_LT(rosenthalCorrelation(a, 2).value(), 1.0f);
}

TEST(Rosenthal, SingleStudy) {
  StudyFixture fixture(kZelvant2Config, {{11, 10, 2, 3, 20, 15}});
  Analysis& a = fixture.analysis();
  for (CorrelationForm form : {CorrelationForm::rhi, CorrelationForm::rci}) {
    a.rosenthalForm = form;
    // With one study the pooled values shrink to that study's own: weighted and unweighted means
    // both equal zrc2i, and no spread is left for xSquared. The 32 below is 20 + 15 - 3. The value
    // is read again in each pass because it changes with the form.
    const float z = zrc2i(a, 1).value();
    EXPECT_NEAR(Zrc2(a).value(), z, 1e-6f);
    EXPECT_NEAR(meanZ(a, 1).value(), z, 1e-6f);
    EXPECT_NEAR(meanZ(a, 2).value(), z, 1e-6f);
    EXPECT_NEAR(xSquared(a).value(), 0.0f, 1e-10f);
    EXPECT_NEAR(Z(a).value(), z * std::sqrt(32.0f), 1e-5f);
  }
}

TEST(Rosenthal, FailSafeNumbersOfTheWorkedExample) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  // No form is set here, because zi and d+, from which the four numbers are built, do not depend
  // on rosenthalForm.
  const Analysis& a = fixture.analysis();
  // Σ zi = 1.0396 + 1.1361 and d+ = 0.4257 of the worked example, k = 2:
  // (2.1757 / 2.33)^2 - 2, (2.1757 / 1.645)^2 - 2, (d+ - 0.2) * 2 / 0.2, (d+ - 0.5) * 2 / 0.5.
  const std::vector<double> expected = {-1.1281, -0.2508, 2.2567, -0.2973};
  // Selectors count from 1 and the vector from 0, hence the - 1 in the index.
  for (int selector = 1; selector <= 4; ++selector) {
    EXPECT_NEAR(Nfs(a, selector).value(), expected[static_cast<std::size_t>(selector - 1)], 0.00005)
        << "selector " << selector;
  }
  // Nfs.20 - Nfs.50 = k * d+ * (1 / 0.2 - 1 / 0.5) = 3 * k * d+.
  const double dPlus = hedges_olkin::dPlus(a).value();
  // In numbers, 2.2567 + 0.2973 = 2.5540, and 6 * 0.4257 gives the same up to rounding. Taking d+
  // from hedges_olkin ties the two modules together without relying on the rounded figures above.
  EXPECT_NEAR(Nfs(a, 3).value() - Nfs(a, 4).value(), 3 * 2 * dPlus, 1e-5);
}

TEST(Rosenthal, BadSelectorBeepsOnceAndEnds) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  const Analysis& a = fixture.analysis();
  // The selectors lie just outside each range: 1 to 2 for meanZ, meanR and upDown, 1 to 4 for Nfs.
  // Wrapping the calls in lambdas delays them until EXPECT_THROW is there to catch the exception.
  const std::vector<std::function<void()>> calls = {
      [&] { meanZ(a, 0); },  [&] { meanZ(a, 3); },  [&] { meanR(a, 0); }, [&] { meanR(a, 3); },
      [&] { upDown(a, 0); }, [&] { upDown(a, 3); }, [&] { Nfs(a, 0); },   [&] { Nfs(a, 5); },
  };
  for (std::size_t j = 0; j < calls.size(); ++j) {
    EXPECT_THROW(calls[j](), ProgramEnd) << "call " << j;
    // All eight calls share the fixture's speaker, so its count runs on: 1 after call 0, 8 after
    // call 7. A call that beeped twice or not at all would break the sequence.
    EXPECT_EQ(fixture.speaker().beeps, static_cast<int>(j) + 1) << "call " << j;
  }
}

TEST(Rosenthal, DegenerateStudiesEndWithTheirFault) {
  // The configuration decides how a row is read. For kZelvant2Config it holds two means, two
  // deviations and two group sizes; for kZelvant4Config the correlation is in the fourth cell,
  // ahead of the sizes, and the first three cells are left at zero.
  struct Case {
    std::string name;
    const ProgramConfig& config;
    std::vector<std::array<float, 6>> rows;
    std::function<void(const Analysis&)> work;
    RunTimeError error;
  };
  // Sizes 1 and 1 leave 1 + 1 - 2 = 0 degrees of freedom, and sizes 1 and 2 leave a weight of 1 +
  // 2 - 3 = 0. With the mean of 10450 the correlation misses 1 by about 1.8e-8. That is less than
  // half the step of 6e-8 between floats just below 1, so it is stored as exactly 1 and the
  // transformation divides by 1 - 1.
  const std::vector<Case> cases = {
      {"n1 + n2 = 2 in zi",
       kZelvant4Config,
       {{0, 0, 0, 0.3f, 1, 1}},
       [](const Analysis& a) { zi(a, 1); },
       RunTimeError::divisionByZero},
      {"n1 + n2 = 2 in zri",
       kZelvant2Config,
       {{12, 10, 4, 4, 1, 1}},
       [](const Analysis& a) { zri(a, 1); },
       RunTimeError::divisionByZero},
      {"n1 + n2 = 2 in Zt",
       kZelvant4Config,
       {{0, 0, 0, 0.3f, 20, 25}, {0, 0, 0, 0.3f, 1, 1}},
       [](const Analysis& a) { Zt(a); },
       RunTimeError::divisionByZero},
      {"zero group size in ti",
       kZelvant4Config,
       {{0, 0, 0, 0.3f, 0, 25}},
       [](const Analysis& a) { ti(a, 1); },
       RunTimeError::divisionByZero},
      {"correlation rounds to 1",
       kZelvant2Config,
       {{10450, 0, 1, 1, 10, 10}},
       [](const Analysis& a) { zri(a, 1); },
       RunTimeError::divisionByZero},
      {"all n1 + n2 = 4 in Zt",
       kZelvant4Config,
       {{0, 0, 0, 0.3f, 2, 2}},
       [](const Analysis& a) { Zt(a); },
       RunTimeError::divisionByZero},
      {"n1 + n2 = 3 in Zt",
       kZelvant4Config,
       {{0, 0, 0, 0.3f, 1, 2}},
       [](const Analysis& a) { Zt(a); },
       RunTimeError::illegalFunctionCall},
      {"no weight in Zrc2",
       kZelvant4Config,
       {{0, 0, 0, 0.3f, 1, 2}},
       [](const Analysis& a) { Zrc2(a); },
       RunTimeError::divisionByZero},
      {"no weight in Z",
       kZelvant4Config,
       {{0, 0, 0, 0.3f, 1, 2}},
       [](const Analysis& a) { Z(a); },
       RunTimeError::divisionByZero},
  };
  for (const Case& c : cases) {
    StudyFixture fixture(c.config, c.rows);
    // The same fault must come in both forms. This holds even for the row with 10450: its d is far
    // above 2, so the rci form takes the rhi value, which rounds to 1.
    for (CorrelationForm form : {CorrelationForm::rhi, CorrelationForm::rci}) {
      fixture.analysis().rosenthalForm = form;
      EXPECT_EQ(faultOf([&] { c.work(fixture.analysis()); }), c.error)
          << c.name << " form " << testing::formName(form);
    }
  }
}

// --- The report section. ---

std::string repeated(const std::string& bytes, int count) {
  std::string out;
  for (int j = 0; j < count; ++j) out += bytes;
  return out;
}

// One character of the rule takes two bytes, so a rule of 74 is 148 bytes long.
const std::string kRuleBig5 = "\xA2\x77";  // "─"

TEST(RosenthalSection, LayoutOfTheTwoStudyExample) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  Analysis& a = fixture.analysis();
  a.rosenthalForm = CorrelationForm::rci;  // overwritten before its first use
  Report report;
  writeRosenthalSection(a, report);
  // The totals print the rci row before the rhi row, and the flag is left at the form of the last
  // row.
  EXPECT_EQ(a.rosenthalForm, CorrelationForm::rhi);

  const std::string rule74 = repeated(kRuleBig5, 74);
  const std::string rule76 = repeated(kRuleBig5, 76);
  const std::string header =
      "Study         n1         n2      n            s         di         zri       zrc1i     "
      "zrc2i        rhi       rc1i       rc2i       ti         zi";
  // Both words have three letters, so the columns stay where they are. The header contains rhi
  // only once, which makes the plain find sufficient.
  std::string rciHeader = header;
  rciHeader.replace(rciHeader.find("rhi"), 3, "rci");
  // 30 is 10 + 20 and 25 is 10 + 15, the sums of n1 and n2 over both studies.
  const std::string sumLine =
      " \xA3\x55" + formatWithoutStoring(30.0f) + formatWithoutStoring(25.0f);

  // The rows of numbers (lines 8, 9, 17, 18, 25, 26) are checked field by field
  // against the worked example below; every other line as it reads.
  const std::string kNumbers = "(numbers)";
  std::vector<std::string> expected = {"", "", "", std::string(180, '=')};
  for (const std::string& tableHeader : {header, rciHeader}) {
    expected.insert(expected.end(),
                    {"                             Rosenthal(1991)", rule74, tableHeader, rule74,
                     kNumbers, kNumbers, rule74, sumLine, rule74});
  }
  const std::string totalsHeader =
      "           Zrc2          r         A          ra          B          rb        up      "
      "down       Nfs.01      Nfs.05    Nfs.20     Nfs.50        Z        x^2    ";
  expected.insert(expected.end(), {"Rosenthal(1991)=Total===================>", rule76,
                                   totalsHeader, kNumbers, kNumbers, rule76});

  const std::vector<std::string> lines = testing::splitReportLines(report.contents());
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (expected[j] != kNumbers) {
      EXPECT_EQ(lines[j], expected[j]) << "line " << j;
    }
  }
  // Study rows (n1, n2, n, s, di, zri, zrc1i, zrc2i, the correlation, rc1i,
  // rc2i, ti, zi) in the form rhi, then rci; the totals rows "rci", "rhi".
  const std::vector<testing::PrintedRow> rows = {
      {8,
       "    1",
       {10, 10, 5, 4, 0.4789, 0.2498, 0.2433, 0.2435, 0.2447, 0.2387, 0.2388, 1.0708, 1.0396}},
      {9,
       "    2",
       {20, 15, 8.5714, 2.4741, 0.3949, 0.1999, 0.1970, 0.1971, 0.1973, 0.1945, 0.1946, 1.1562,
        1.1361}},
      {17,
       "    1",
       {10, 10, 5, 4, 0.4789, 0.2442, 0.2379, 0.2380, 0.2394, 0.2335, 0.2336, 1.0708, 1.0396}},
      {18,
       "    2",
       {20, 15, 8.5714, 2.4741, 0.3949, 0.1980, 0.1951, 0.1952, 0.1954, 0.1927, 0.1927, 1.1562,
        1.1361}},
      {25,
       "rci    ",
       {0.2100, 0.2070, 0.2166, 0.2133, 0.2094, 0.2064, 0.3965, 0.6035, -1.1281, -0.2508, 2.2567,
        -0.2973, 1.4702, 0.0204}},
      {26,
       "rhi    ",
       {0.2132, 0.2100, 0.2203, 0.2168, 0.2126, 0.2094, 0.3950, 0.6050, -1.1281, -0.2508, 2.2567,
        -0.2973, 1.4923, 0.0239}},
  };
  testing::expectPrintedRows(lines, rows);

  // Widths in bytes.
  EXPECT_EQ(lines[5].size(), 148u);   // rule of 74
  EXPECT_EQ(lines[6].size(), 145u);   // column header
  // A study number of 5 bytes and 13 fields of 11 bytes: 5 + 13 * 11 = 148, as wide as the rule.
  EXPECT_EQ(lines[8].size(), 148u);   // study row
  EXPECT_EQ(lines[24].size(), 161u);  // totals header
  EXPECT_EQ(lines[25].size(), 7u + 14u * 11u);
  EXPECT_EQ(lines[27].size(), 152u);  // rule of 76
  // The two tables agree in n1, n2, n, s, di (fields 0 to 4) and ti, zi (11, 12);
  // they differ in the correlation and in everything built on it (5 to 10).
  for (int row : {8, 9}) {
    const std::string& rhiRowText = lines[static_cast<std::size_t>(row)];
    const std::string& rciRowText = lines[static_cast<std::size_t>(row + 9)];
    for (std::size_t field = 0; field < 13; ++field) {
      // Field 5, the first that differs, starts at byte 5 + 5 * 11 = 60. The printed text is
      // compared, so equal fields must match character by character.
      const std::string first = rhiRowText.substr(5 + field * 11, 11);
      const std::string second = rciRowText.substr(5 + field * 11, 11);
      if (field <= 4 || field >= 11) {
        EXPECT_EQ(first, second) << "row " << row << " field " << field;
      } else {
        EXPECT_NE(first, second) << "row " << row << " field " << field;
      }
    }
  }
  // The totals rows agree in the four fail-safe numbers (fields 8 to 11) only.
  for (std::size_t field = 0; field < 14; ++field) {
    // The label of a totals row has 7 bytes instead of 5, so field 8 starts at 7 + 8 * 11 = 95.
    const std::string first = lines[25].substr(7 + field * 11, 11);
    const std::string second = lines[26].substr(7 + field * 11, 11);
    if (field >= 8 && field <= 11) {
      EXPECT_EQ(first, second) << "totals field " << field;
    } else {
      EXPECT_NE(first, second) << "totals field " << field;
    }
  }
}

TEST(RosenthalSection, StudyNumbersAndRoundedGroupSizes) {
  std::vector<std::array<float, 6>> rows(12, {12, 10, 4, 4, 10, 10});
  // 2.00000024f is the next float above 2, as floats between 2 and 4 lie 2^-22 apart, about
  // 0.00000024. Six decimals cannot hold the difference, so the value rounds to 2.
  rows[0] = {12, 10, 4, 4, 2.00000024f, 10};
  StudyFixture fixture(kZelvant2Config, rows);
  Analysis& a = fixture.analysis();
  Report report;
  writeRosenthalSection(a, report);
  const std::vector<std::string> lines = testing::splitReportLines(report.contents());
  EXPECT_EQ(lines[8].substr(0, 5), "    1");
  EXPECT_EQ(lines[19].substr(0, 5), "   12");
  // Printing the row rounded the stored cell to six decimals.
  ASSERT_NE(2.00000024f, 2.0f);
  // Writing the section therefore changes the study table, and whatever reads n1 afterwards gets 2
  // and not the loaded value.
  EXPECT_EQ(a.table.cell(1, Column::n1), 2.0f);
}

TEST(RosenthalSection, FaultLeavesTheRowUnfinished) {
  // n1 + n2 = 2: s divides by zero after the study number, n1, n2 and n.
  StudyFixture fixture(kZelvant2Config, {{12, 10, 4, 4, 1, 1}});
  Analysis& a = fixture.analysis();
  Report report;
  // The report is declared outside the lambda, so the text written before the fault can still be
  // read after it.
  EXPECT_EQ(faultOf([&] { writeRosenthalSection(a, report); }), RunTimeError::divisionByZero);
  const std::vector<std::string> lines = testing::splitReportLines(report.contents());
  EXPECT_EQ(lines.back(),
            testing::unfinished("    1" + formatWithoutStoring(1.0f) + formatWithoutStoring(1.0f) +
                                formatWithoutStoring(0.5f)));
}

TEST(RosenthalSection, CorrelationThatRoundsToOneEndsInTheTable) {
  StudyFixture fixture(kZelvant2Config, {{10450, 0, 1, 1, 10, 10}});
  Analysis& a = fixture.analysis();
  Report report;
  // The effect itself is still finite, about 10008, so five fields get printed. The fault comes
  // only when the correlation of 1 is transformed.
  EXPECT_EQ(faultOf([&] { writeRosenthalSection(a, report); }), RunTimeError::divisionByZero);
  const std::vector<std::string> lines = testing::splitReportLines(report.contents());
  // The row stops before zri, after n1, n2, n, s and di.
  EXPECT_EQ(lines.back().size(), 5u + 5u * 11u + testing::kNoLineEnd.size());
}

}  // namespace
}  // namespace zelvant::rosenthal
