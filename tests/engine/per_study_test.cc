/*
 * Checks the per-study effect size statistics and their leave-one-out forms against worked
 * numbers, exact single-precision results and run-ending errors. A fixture turns rows of two
 * means, two deviations and two group sizes into an Analysis, and the functions under test take
 * that Analysis with a study number counted from 1. Where a sum takes a study to leave out, 0
 * leaves none out.
 */
#include "engine/per_study.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/hedges_olkin/leave_one_out.h"
#include "engine/hedges_olkin/statistics.h"
#include "engine/hedges_olkin/study_statistics.h"
#include "engine/run_time_error.h"
#include "tests/support/report_checks.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

using hedges_olkin::diBound;
using hedges_olkin::dPlusI;
using hedges_olkin::ei;
using hedges_olkin::Qi;
using hedges_olkin::sigmaDiSquared;
using hedges_olkin::sigmaEiSquared;
using hedges_olkin::standardizedEi;
using hedges_olkin::twdi;
using hedges_olkin::twdsi;
using hedges_olkin::twi;
using hedges_olkin::weightedSum;
using hedges_olkin::wi;
using testing::kTwoStudyExample;
using testing::StudyFixture;

// One row of the worked table. The label is more than message text: a prefix of "bound" switches
// off the study 2 check.
struct Expected {
  std::string label;
  // std::function lets plain functions and the capturing lambdas for the bounds share one table.
  std::function<Single(const Analysis&, int)> statistic;
  double study1;
  double study2;
};

// The worked two-study example, to four decimals.
TEST(PerStudy, TwoStudyExample) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  const Analysis& a = fixture.analysis();
  // Fixes the selector so that diBound fits the table's signature. The inner lambda copies the
  // selector because it is called after bound has returned.
  const auto bound = [](int selector) {
    return [selector](const Analysis& x, int i) { return diBound(x, i, selector); };
  };
  // With two studies, leaving one out leaves the other alone: twi of study 1 is 1 / 0.1189, about
  // 8.41, dPlusI of study 1 is di of study 2 (0.3949), and Qi is 0 because a single study cannot
  // differ from its own mean.
  const std::vector<Expected> table = {
      {"s", s, 4.0, 2.4741},
      {"gi", gi, 0.5, 0.4042},
      {"di", di, 0.4789, 0.3949},
      {"rosenthalDi", rosenthalDi, 0.4789, 0.3949},
      {"sigmaDiSquared", sigmaDiSquared, 0.2057, 0.1189},
      {"ri", ri, 0.2447, 0.1993},
      {"zcli", zcli, 0.3386, 0.2793},
      {"bound1", bound(1), -0.4101, 0},
      {"bound2", bound(2), 1.3679, 0},
      {"bound3", bound(3), -0.6914, 0},
      {"bound4", bound(4), 1.6491, 0},
      {"twi", twi, 8.4108, 4.8607},
      {"twdi", twdi, 3.3217, 2.3276},
      {"twdsi", twdsi, 1.3118, 1.1146},
      {"dPlusI", dPlusI, 0.3949, 0.4789},
      {"ei", ei, 0.0839, -0.0839},
      {"sigmaEiSquared", sigmaEiSquared, 0.3246, 0.3246},
      {"standardizedEi", standardizedEi, 0.1473, -0.1473},
      {"Qi", Qi, 0.0, 0.0},
  };
  for (const Expected& e : table) {
    EXPECT_NEAR(e.statistic(a, 1).value(), e.study1, 0.00005) << e.label << " study 1";
    // The zeros in the study 2 column of the bound rows are fillers, not expected results.
    if (e.label.rfind("bound", 0) != 0) {
      EXPECT_NEAR(e.statistic(a, 2).value(), e.study2, 0.00005) << e.label << " study 2";
    }
  }
  // Study 1's share of the total weight: 4.8607 / (4.8607 + 8.4108) = 0.36625. The two shares add
  // up to 1.
  EXPECT_NEAR(wi(a, 1).value(), 0.36625, 0.000005);
  EXPECT_NEAR(wi(a, 2).value(), 0.63375, 0.000005);
  EXPECT_NEAR(std::sqrt(sigmaDiSquared(a, 1).value()), 0.4536, 0.00005);
}

TEST(PerStudy, WeightedSumLeavesOneStudyOutAfterTheLoop) {
  StudyFixture fixture(kZelvant2Config,
                       {{12, 10, 4, 4, 10, 10}, {11, 10, 2, 3, 20, 15}, {9, 10, 3, 2.5f, 12, 14}});
  const Analysis& a = fixture.analysis();
  for (int selector = 1; selector <= 3; ++selector) {
    for (int i = 1; i <= 3; ++i) {
      const float full = weightedSum(a, 0, selector).value();
      const float term = (weightedSum(a, 0, selector) - weightedSum(a, i, selector)).value();
      const Single d = di(a, i);
      const Single v = sigmaDiSquared(a, i);
      // Selector 1 sums 1/v, selector 2 d/v and selector 3 d²/v.
      const Single expected = selector == 1 ? 1.0f / v : selector == 2 ? d / v : d * d / v;
      // The total less the term, exactly as computed after the loop.
      EXPECT_EQ(weightedSum(a, i, selector).value(), (Single(full) - expected).value());
      // Only near, since subtracting two rounded sums loses low digits of the term.
      EXPECT_NEAR(term, expected.value(), 1e-5f);
    }
  }
}

TEST(PerStudy, EqualMeansGiveZeroEffectAndSymmetricBounds) {
  StudyFixture fixture(kZelvant2Config, {{5, 5, 2, 2, 10, 12}});
  const Analysis& a = fixture.analysis();
  EXPECT_EQ(gi(a, 1).value(), 0.0f);
  EXPECT_EQ(di(a, 1).value(), 0.0f);
  EXPECT_EQ(ri(a, 1).value(), 0.0f);
  EXPECT_EQ(zcli(a, 1).value(), 0.0f);
  // With d = 0 only the group sizes count: (10 + 12) / (10 × 12).
  EXPECT_FLOAT_EQ(sigmaDiSquared(a, 1).value(), 22.0f / 120.0f);
  EXPECT_EQ(diBound(a, 1, 1).value(), -diBound(a, 1, 2).value());
}

TEST(PerStudy, DirectionOnlyChangesTheSignOfGi) {
  const std::vector<std::array<float, 6>> rows = {{10, 12, 4, 4, 10, 10}};
  StudyFixture directional(kZelvant2Config, rows);
  StudyFixture nonDirectional(kZelvant5Config, rows);
  EXPECT_NEAR(gi(directional.analysis(), 1).value(), -0.5f, 1e-6f);
  EXPECT_NEAR(gi(nonDirectional.analysis(), 1).value(), 0.5f, 1e-6f);
  EXPECT_LT(ri(directional.analysis(), 1).value(), 0.0f);
  EXPECT_LT(diBound(directional.analysis(), 1, 1).value(),
            diBound(directional.analysis(), 1, 2).value());
  // The effect enters the variance squared, so its sign has no influence.
  EXPECT_EQ(sigmaDiSquared(directional.analysis(), 1).value(),
            sigmaDiSquared(nonDirectional.analysis(), 1).value());
}

TEST(PerStudy, CorrectionFactorOfTwoGroupsOfTen) {
  StudyFixture fixture(kZelvant2Config, {{1, 0, 1, 1, 10, 10}});
  // The factor is 1 - 3 / (4 × 18 - 1), with 18 = 10 + 10 - 2. The row gives gi = 1, so di is the
  // factor itself.
  EXPECT_EQ(di(fixture.analysis(), 1).value(), (Single(1.0f) - Single(3.0f) / 71.0f).value());
}

TEST(PerStudy, BadSelectorBeepsThreeTimesAndEnds) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  EXPECT_THROW(diBound(fixture.analysis(), 1, 5), ProgramEnd);
  // The count runs on through the test: three beeps, three more, then a single one from
  // dPlusBound.
  EXPECT_EQ(fixture.speaker().beeps, 3);
  EXPECT_THROW(weightedSum(fixture.analysis(), 0, 0), ProgramEnd);
  EXPECT_EQ(fixture.speaker().beeps, 6);
  EXPECT_THROW(hedges_olkin::dPlusBound(fixture.analysis(), 0), ProgramEnd);
  EXPECT_EQ(fixture.speaker().beeps, 7);
}

TEST(PerStudy, OneStudyLeavesZeroForTheOthers) {
  StudyFixture fixture(kZelvant2Config, {{12, 10, 4, 4, 10, 10}});
  // The total less its only term is exactly 0, so the mean of the others divides by zero.
  EXPECT_EQ(testing::faultOf([&] { dPlusI(fixture.analysis(), 1); }), RunTimeError::divisionByZero);
}

}  // namespace
}  // namespace zelvant
