// The zero-cell rules and the cells that give no effect; the published reviews
// against metafor are in reference_test.cc.
#include "meta/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace meta {
namespace {

// Three tables: a double zero, one zero cell, none.
StudyData zeroCells() {
  // The vectors are parallel: index i across all four is one table, with ai and bi its first group
  // and ci and di its second.
  StudyData data;
  data.ai = {0, 0, 5};
  data.bi = {10, 10, 5};
  data.ci = {0, 3, 5};
  data.di = {10, 7, 5};
  return data;
}

TEST(Escalc, AddsOneHalfToEveryCellOfATableWithAZeroAndKeepsDoubleZeros) {
  const Effects effects = escalc(Measure::OR, zeroCells());
  ASSERT_EQ(effects.size(), 3u);
  // 0.5, 10.5, 0.5, 10.5: odds ratio 1.
  EXPECT_DOUBLE_EQ(effects.yi[0], 0);
  // The variance is the sum of the reciprocals of the four cells, here two of 0.5 and two of 10.5.
  EXPECT_DOUBLE_EQ(effects.vi[0], 2 / 0.5 + 2 / 10.5);
  EXPECT_DOUBLE_EQ(effects.yi[1], std::log((0.5 / 10.5) / (3.5 / 7.5)));
  EXPECT_DOUBLE_EQ(effects.vi[1], 1 / 0.5 + 1 / 10.5 + 1 / 3.5 + 1 / 7.5);
  // The table without a zero cell is left as it is.
  EXPECT_DOUBLE_EQ(effects.yi[2], 0);
  EXPECT_DOUBLE_EQ(effects.vi[2], 4 / 5.0);
}

TEST(Escalc, ZeroCellOptionsAsEscalcsArguments) {
  struct Case {
    const char* what;
    EscalcOptions options;
    double vi2;  // the variance of the table without a zero cell
    bool doubleZeroKept;
  };
  // In the third table every cell is 5, so its variance shows whether the half reached it: 4 / 5.5
  // if so, 4 / 5 if not. With if0all the zeros in the other tables are enough for that. The double
  // zero is lost under none, where the log odds ratio is undefined, and under drop00, which
  // discards it.
  const Case cases[] = {
      {"only0", {}, 4 / 5.0, true},
      {"if0all", {0.5, AddTo::if0all, false}, 4 / 5.5, true},
      {"all", {0.5, AddTo::all, false}, 4 / 5.5, true},
      {"none", {0.5, AddTo::none, false}, 4 / 5.0, false},
      {"drop00", {0.5, AddTo::only0, true}, 4 / 5.0, false},
  };
  for (const Case& c : cases) {
    const Effects effects = escalc(Measure::OR, zeroCells(), c.options);
    EXPECT_DOUBLE_EQ(effects.vi[2], c.vi2) << c.what;
    EXPECT_EQ(!std::isnan(effects.yi[0]), c.doubleZeroKept) << c.what;
  }
}

TEST(Escalc, TotalsCompleteTheTable) {
  StudyData data;
  // Only events and group totals are given; the other cells follow as 123 - 4 = 119 and 139 - 11 =
  // 128.
  data.ai = {4};
  data.n1i = {123};
  data.ci = {11};
  data.n2i = {139};
  const Effects effects = escalc(Measure::RR, data);
  EXPECT_DOUBLE_EQ(effects.yi[0], std::log(4 / 123.0) - std::log(11 / 139.0));
  EXPECT_DOUBLE_EQ(effects.vi[0], 1 / 4.0 - 1 / 123.0 + 1 / 11.0 - 1 / 139.0);
}

TEST(Escalc, ProportionsAndRatesTakeTheCorrectionToo) {
  StudyData proportions;
  proportions.xi = {0, 3};
  proportions.ni = {10, 10};
  const Effects pr = escalc(Measure::PR, proportions);
  // The half goes to events and non-events alike, so the total grows by 1: 0.5 of 11. The second
  // study has no zero and stays 3 of 10.
  EXPECT_DOUBLE_EQ(pr.yi[0], 0.5 / 11);
  EXPECT_DOUBLE_EQ(pr.yi[1], 0.3);
  const Effects plo = escalc(Measure::PLO, proportions);
  EXPECT_DOUBLE_EQ(plo.vi[0], 1 / 0.5 + 1 / 10.5);

  StudyData rates;
  rates.x1i = {0};
  rates.t1i = {100};
  rates.x2i = {4};
  rates.t2i = {50};
  const Effects irr = escalc(Measure::IRR, rates);
  // Both event counts get the half although only one is 0; the times stay as given.
  EXPECT_DOUBLE_EQ(irr.yi[0], std::log(0.5 / 100) - std::log(4.5 / 50));
  EXPECT_DOUBLE_EQ(irr.vi[0], 1 / 0.5 + 1 / 4.5);
}

TEST(Escalc, CellsThatGiveNoEffectGiveNaN) {
  struct Case {
    const char* what;
    Measure measure;
    StudyData data;
    // Kept apart because an estimate can outlive its variance: with n = 3 the variance 1 / (n - 3)
    // is undefined but z is not. The reverse does not occur: a correlation of 1 has an infinite z,
    // and its variance goes missing too, though 1 / 17 is finite.
    bool yiMissing, viMissing;
  };
  StudyData emptyCell = zeroCells();
  emptyCell.bi[2] = NAN;
  StudyData smallSample;
  smallSample.ri = {0.3, 0.3};
  smallSample.ni = {3, 20};
  StudyData zeroMean;
  zeroMean.m1i = {0};
  zeroMean.sd1i = {1};
  zeroMean.n1i = {10};
  zeroMean.m2i = {2};
  zeroMean.sd2i = {1};
  zeroMean.n2i = {10};
  StudyData given;
  given.yi = {0.2, NAN};
  given.vi = {-0.1, 0.1};
  StudyData perfect;
  perfect.ri = {1};
  perfect.ni = {20};
  // The means now differ, 3 against 2, so the division by a zero standard deviation is what fails.
  StudyData noSpread = zeroMean;
  noSpread.m1i = {3};
  noSpread.sd1i = {0};
  noSpread.sd2i = {0};
  StudyData allEvents;
  allEvents.xi = {10};
  allEvents.ni = {10};
  const Case cases[] = {
      {"an empty cell", Measure::OR, emptyCell, true, true},
      {"ZCOR with n <= 3 keeps r's z", Measure::ZCOR, smallSample, false, true},
      {"ROM of a zero mean", Measure::ROM, zeroMean, true, true},
      {"a negative variance", Measure::GEN, given, false, true},
      {"a correlation of 1", Measure::ZCOR, perfect, true, true},
      {"SMD without spread", Measure::SMD, noSpread, true, true},
      {"all events, no correction", Measure::PLO, allEvents, true, true},
      {"a zero cell, no correction", Measure::OR, zeroCells(), true, true},
  };
  for (const Case& c : cases) {
    EscalcOptions options;
    // The label steers the test: its ending turns the correction off, and "an empty cell" below
    // moves the check to table 2. Rewording a label changes what is tested.
    if (std::string_view(c.what).ends_with("no correction")) options.to = AddTo::none;
    const Effects effects = escalc(c.measure, c.data, options);
    const std::size_t i = std::string_view(c.what) == "an empty cell" ? 2 : 0;
    EXPECT_EQ(std::isnan(effects.yi[i]), c.yiMissing) << c.what;
    EXPECT_EQ(std::isnan(effects.vi[i]), c.viMissing) << c.what;
  }
}

TEST(Escalc, HedgesCorrectionIsTheExactGammaRatio) {
  StudyData data;
  data.m1i = {1};
  data.sd1i = {2};
  data.n1i = {4};
  data.m2i = {0};
  data.sd2i = {2};
  data.n2i = {4};
  const Effects effects = escalc(Measure::SMD, data);
  // m = 6: c(6) = Gamma(3) / (sqrt(3) Gamma(5/2)) = 2 / (sqrt(3) * 3 sqrt(pi) / 4).
  const double c = 2 / (std::sqrt(3.0) * 0.75 * std::sqrt(std::acos(-1.0)));
  // The uncorrected difference is (1 - 0) / 2 = 0.5. The exact factor is about 0.8686 and the
  // common approximation 1 - 3 / (4m - 1) about 0.8696, so this tolerance tells them apart.
  EXPECT_NEAR(effects.yi[0], c * 0.5, 1e-15);
  EXPECT_NEAR(effects.vi[0], 0.5 + c * c * 0.25 / 16, 1e-15);
}

}  // namespace
}  // namespace meta
