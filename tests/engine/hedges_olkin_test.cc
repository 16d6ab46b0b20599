/*
 * Checks the pooled statistics directly as numbers, without printing a report. One test compares
 * them with four-decimal values for a worked example; the other uses two studies with the same
 * effect, where the results follow from algebra.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/hedges_olkin/statistics.h"
#include "engine/per_study.h"
#include "tests/support/study_fixture.h"

namespace zelvant::hedges_olkin {
namespace {

using testing::kTwoStudyExample;
using testing::StudyFixture;

TEST(HedgesOlkin, TwoStudyExample) {
  StudyFixture fixture(kZelvant2Config, kTwoStudyExample);
  const Analysis& a = fixture.analysis();
  const std::vector<std::pair<std::string, std::function<Single()>>> values = {
      {"d+", [&] { return dPlus(a); }},
      {"σd+", [&] { return sigmaDPlus(a); }},
      {"Q", [&] { return Q(a); }},
      {"Zcl", [&] { return Zcl(a); }},
      {"bound1", [&] { return dPlusBound(a, 1); }},
      {"bound2", [&] { return dPlusBound(a, 2); }},
      {"bound3", [&] { return dPlusBound(a, 3); }},
      {"bound4", [&] { return dPlusBound(a, 4); }},
      {"Z", [&] { return Z(a); }},
      {"rh", [&] { return rh(a); }},
      {"rc", [&] { return rc(a); }},
      {"A", [&] { return meanD(a, 1); }},
      {"B", [&] { return meanD(a, 2); }},
      {"C", [&] { return meanD(a, 3); }},
      {"sumDiWi", [&] { return sumDiWi(a); }},
  };
  // Paired with the entries above by position, so both lists must keep the same order and length.
  // The bounds are d+ ± 1.96 and ± 2.58 times σd+: 0.4257 - 1.96 * 0.2745 = -0.1123.
  const std::vector<double> expected = {0.4257, 0.2745,  0.0217, 0.3010, -0.1123,
                                        0.9637, -0.2825, 1.1339, 1.5507, 0.2150,
                                        0.2120, 0.4369,  0.4255, 0.4229, 0.4257};
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Half a unit of the fourth decimal, the precision of the expected values.
    EXPECT_NEAR(values[i].second().value(), expected[i], 0.00005) << values[i].first;
  }
  // Uses unrounded operands: the rounded 0.4257 / 0.2745 gives 1.5508, not 1.5507.
  EXPECT_NEAR(Z(a).value(), (dPlus(a) / sigmaDPlus(a)).value(), 1e-5f);
}

TEST(HedgesOlkin, EqualEffectsGiveNoHeterogeneity) {
  // Both differences are 2 / 4 = 0.5 with equal group sizes, so any weighted mean must return that
  // common effect.
  StudyFixture fixture(kZelvant2Config, {{12, 10, 4, 4, 10, 10}, {7, 5, 4, 4, 10, 10}});
  const Analysis& a = fixture.analysis();
  const float d = di(a, 1).value();
  EXPECT_NEAR(Q(a).value(), 0.0f, 1e-6f);
  for (float mean :
       {dPlus(a).value(), meanD(a, 1).value(), meanD(a, 2).value(), meanD(a, 3).value()}) {
    EXPECT_NEAR(mean, d, 1e-6f);
  }
}

}  // namespace
}  // namespace zelvant::hedges_olkin
