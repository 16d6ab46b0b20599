// The heterogeneity, random-effects and funnel-asymmetry results against
// metafor (tests/reference/heterogeneity.R) and at the edges where a value is
// not defined.
#include "meta/heterogeneity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "meta/distributions.h"

namespace meta::heterogeneity {
namespace {

std::string sourcePath(const std::string& relative) {
  return std::string(ZELVANT_SOURCE_DIR) + "/" + relative;
}

std::vector<std::vector<std::string>> readCsv(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    std::string cell;
    while (std::getline(cellStream, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The closed-form values agree to rounding; those that follow the REML
// estimate as far as the two scorings' stopping rule (a step below 1e-10 in
// τ²) lets them.
constexpr double kTolerance = 1e-12;
constexpr double kRemlValueTolerance = 1e-9;

class AgainstMetafor : public ::testing::TestWithParam<const char*> {};

// tests/reference/NAME.effects.csv holds each study's di and σdi^2 as the
// report computes them, in double text that reads back exactly
// (tests/render/heterogeneity_values_test.cc ties them to the engine); metafor read
// the same doubles. Every result agrees to its tolerance, relative to the
// value's size where it is above 1 (to a p-value's own size).
TEST_P(AgainstMetafor, EveryValueAgrees) {
  const std::string base = sourcePath(std::string("tests/reference/") + GetParam());
  std::vector<StudyEffect> effects;
  for (const auto& row : readCsv(base + ".effects.csv"))
    effects.push_back({number(row[1]), number(row[2])});
  ASSERT_GE(effects.size(), 3U);

  const Results results = analyse(effects);
  EXPECT_TRUE(results.remlConverged);
  std::map<std::string, double> reference;
  for (const auto& row : readCsv(base + ".metafor.csv")) reference[row[0]] = number(row[1]);
  int compared = 0;
  for (const NamedValue& named : namedValues(results)) {
    const auto expected = reference.find(named.name);
    if (expected == reference.end()) continue;
    ASSERT_TRUE(named.value->value.has_value()) << named.name;
    const double actual = *named.value->value;
    const bool pValue =
        std::string(named.name).back() == 'P' || std::string(named.name) == "qPValue";
    const double scale =
        pValue ? std::fabs(expected->second) : std::fmax(1.0, std::fabs(expected->second));
    const double tolerance = std::string(named.name).find("Reml") != std::string::npos
                                 ? kRemlValueTolerance
                                 : kTolerance;
    EXPECT_NEAR(actual, expected->second, tolerance * scale) << named.name;
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(reference.size()));
  EXPECT_EQ(compared, 19);
}

INSTANTIATE_TEST_SUITE_P(RealData, AgainstMetafor,
                         ::testing::Values("stroke-units-directional",
                                           "stroke-units-non-directional",
                                           "adherence-r-correlations"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

Results analyseAll(const std::vector<StudyEffect>& studies) { return analyse(studies); }

bool allDefined(const Results& r) {
  for (const NamedValue& named : namedValues(r))
    if (!named.value->value) return false;
  return true;
}

TEST(Heterogeneity, FewerThanTwoStudiesDefineNothingAndSayWhy) {
  for (const std::vector<StudyEffect>& studies :
       {std::vector<StudyEffect>{}, std::vector<StudyEffect>{{0.5, 0.1}}}) {
    const Results r = analyse(studies);
    for (const NamedValue& named : namedValues(r)) {
      if (std::string(named.name) == "remlIterations") continue;
      EXPECT_FALSE(named.value->value.has_value()) << named.name;
      EXPECT_EQ(named.value->reason, Reason::tooFewStudies) << named.name;
    }
  }
}

TEST(Heterogeneity, TwoStudiesPoolButEggerNeedsThree) {
  // The two-study example: di .4789 and .3949, σdi^2 .2057 and .1189.
  const Results r = analyseAll({{0.478873, 0.205732}, {0.394894, 0.118896}});
  ASSERT_TRUE(r.qDf.value && r.tauSquaredDl.value && r.tauSquaredReml.value);
  EXPECT_EQ(*r.qDf.value, 1.0);
  // Q = .0217 is far below its df: no between-study variance, I² 0, and the
  // random-effects estimates equal the fixed-effect d+ .4257, σd+ .2745.
  EXPECT_EQ(*r.iSquared.value, 0.0);
  EXPECT_EQ(*r.tauSquaredDl.value, 0.0);
  EXPECT_EQ(*r.tauSquaredReml.value, 0.0);
  EXPECT_NEAR(*r.randomEffectsDDl.value, 0.4257, 5e-5);
  EXPECT_NEAR(*r.randomEffectsSeReml.value, 0.2745, 5e-5);
  EXPECT_NEAR(*r.predictionUpperReml.value - *r.randomEffectsDReml.value,
              normalQuantile(0.975) * 0.2745, 1e-4);
  EXPECT_NEAR(*r.qPValue.value, 0.8829, 1e-4);  // upper tail of chi-square(1) at .0217
  EXPECT_FALSE(r.eggerT.value);
  EXPECT_FALSE(r.eggerP.value);
  EXPECT_EQ(r.eggerT.reason, Reason::tooFewForEgger);
  EXPECT_EQ(r.eggerP.reason, Reason::tooFewForEgger);
}

TEST(Heterogeneity, EqualStandardErrorsLeaveEggerUndefined) {
  const Results r = analyseAll({{0.1, 0.04}, {0.5, 0.04}, {0.9, 0.04}});
  EXPECT_FALSE(r.eggerT.value);
  EXPECT_EQ(r.eggerT.reason, Reason::equalStandardErrors);
  // Q = (.16 + 0 + .16) / .04 = 8 on 2 df: I² = 75 %, τ²(DL) = (8 − 2) / (75 − 25) = .12.
  EXPECT_NEAR(*r.iSquared.value, 75.0, 1e-4);
  EXPECT_NEAR(*r.tauSquaredDl.value, 0.12, 1e-6);
  // With equal variances the REML estimate is the sample variance less the
  // within-study variance: .16 − .04.
  EXPECT_NEAR(*r.tauSquaredReml.value, 0.12, 1e-6);
}

TEST(Heterogeneity, IdenticalEffectsHaveNoHeterogeneity) {
  const Results r = analyseAll({{0.3, 0.01}, {0.3, 0.02}, {0.3, 0.05}, {0.3, 0.1}});
  EXPECT_EQ(*r.iSquared.value, 0.0);
  EXPECT_EQ(*r.tauSquaredReml.value, 0.0);
  EXPECT_NEAR(*r.randomEffectsDReml.value, 0.3, 1e-7);
  EXPECT_NEAR(*r.qPValue.value, 1.0, 1e-12);
}

// Sets whose scoring needs many steps from the DL start. The reference values
// are metafor's (REML, threshold 1e-10).
TEST(Heterogeneity, RemlNeedsManyStepsAndStillAgrees) {
  const Results r = analyseAll({{0.739752531, 8.7836132},
                                {-1.05289507, 0.00607401505},
                                {1.36807013, 0.000693036476},
                                {0.136419773, 1.08950758},
                                {1.42086887, 1.63879049},
                                {-2.00756335, 7.28614283}});
  ASSERT_TRUE(r.remlConverged);
  EXPECT_GT(r.remlIterations, 40);
  EXPECT_TRUE(allDefined(r));
  EXPECT_NEAR(*r.tauSquaredReml.value, 1.33107489119, 1e-4);
  EXPECT_NEAR(*r.randomEffectsDReml.value, 0.249561408261, 1e-4);
  EXPECT_NEAR(*r.randomEffectsSeReml.value, 0.637124462752, 1e-4);
}

TEST(Heterogeneity, RemlWithoutConvergenceIsReportedNotHidden) {
  // metafor, too, stops with "did not converge" after 100 steps here.
  const Results r = analyseAll({{-0.240259647, 16.3674221},
                                {1.58323669, 0.0352261588},
                                {-1.47666836, 0.741313875},
                                {0.548322916, 4.70142174},
                                {-0.427228928, 14.8047514}});
  EXPECT_FALSE(r.remlConverged);
  EXPECT_EQ(r.remlIterations, kRemlMaxIterations);
  for (const Value* v : {&r.tauSquaredReml, &r.randomEffectsDReml, &r.predictionLowerReml}) {
    EXPECT_FALSE(v->value.has_value());
    EXPECT_EQ(v->reason, Reason::notConverged);
  }
  // The moment estimate and Egger's test do not depend on it.
  EXPECT_TRUE(r.tauSquaredDl.value.has_value());
  EXPECT_TRUE(r.eggerP.value.has_value());
}

// Study tables that the report prints although their values break the
// model: every value is then finite or not defined with its reason, and
// nothing throws.
struct DegenerateCase {
  const char* what;
  std::vector<StudyEffect> studies;
  bool anyDefined;  // whether some value is still defined
};

TEST(Heterogeneity, DegenerateTablesGiveFiniteValuesOrReasons) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<DegenerateCase> cases = {
      // Group sizes 16 and −5202.4 give a negative σdi^2 (the chi-square of a
      // negative Q used to throw out of the program).
      {"negative variance", {{-0.024503542, 0.062307723}, {2.566416, -0.58263046}}, false},
      {"zero variance", {{0.1, 0.0}, {0.5, 0.04}, {0.9, 0.09}}, false},
      {"infinite variance", {{0.1, inf}, {0.5, 0.04}}, false},
      {"NaN effect", {{nan, 0.01}, {0.5, 0.04}}, false},
      // A mean of 1e9 beside one of 11: the weights are 17 orders apart, Σw −
      // Σw²/Σw cancels to 0 and τ² (DL) was infinite.
      {"weights beyond double precision",
       {{957746496.0, 2.293196e+16}, {0.3949299, 0.11889481}},
       true},
  };
  for (const DegenerateCase& c : cases) {
    Results r;
    ASSERT_NO_THROW(r = analyse(c.studies)) << c.what;
    bool anyDefined = false;
    for (const NamedValue& named : namedValues(r)) {
      if (named.value->value) {
        anyDefined = true;
        EXPECT_TRUE(std::isfinite(*named.value->value)) << c.what << ": " << named.name;
      } else {
        EXPECT_NE(named.value->reason, Reason::none) << c.what << ": " << named.name;
      }
    }
    if (r.q.value) {
      EXPECT_TRUE(std::isfinite(*r.q.value)) << c.what;
    }
    EXPECT_EQ(anyDefined, c.anyDefined) << c.what;
  }
}

}  // namespace
}  // namespace meta::heterogeneity
