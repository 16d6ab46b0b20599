#include "engine/heterogeneity/heterogeneity.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/programs.h"
#include "engine/hedges_olkin/study_statistics.h"
#include "engine/loader.h"
#include "engine/per_study.h"
#include "tests/support/fakes.h"
#include "tests/support/report_checks.h"

namespace zelvant::heterogeneity {
namespace {

// ZELVANT_SOURCE_DIR comes from the build as a string; with it the reference files are found
// whatever directory the test runs in.
std::string sourcePath(const std::string& relative) {
  return std::string(ZELVANT_SOURCE_DIR) + "/" + relative;
}

// Splits at each comma with no regard to quotes, so a cell cannot hold a comma. Callers index the
// cells directly, so a data row must have all its columns.
std::vector<std::vector<std::string>> readCsv(const std::string& path) {
  std::ifstream in(path);
  // EXPECT, because a fatal ASSERT needs a function that returns void. If the file does not open,
  // the reads below fail at once and an empty table goes back, which the count checks in the
  // caller then catch.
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

// The per-study di and σdi^2 of a data file as the report's Hedges & Olkin
// section computes them.
std::vector<StudyEffect> engineEffects(const ProgramConfig& config, const std::string& dataFile) {
  testing::FakePlatform platform;
  const auto analysis = loadStudyTableFromBytes(config, testing::sourceFile(dataFile),
                                                platform.console.console(), platform.speaker);
  std::vector<StudyEffect> effects;
  // Studies count from 1 and the vector from 0, so study i lands at index i - 1.
  for (int i = 1; i <= analysis->k(); ++i)
    effects.push_back(
        {di(*analysis, i).value(), hedges_olkin::sigmaDiSquared(*analysis, i).value()});
  return effects;
}

// Holds pointers alone; what they point to must live as long as the registered tests, as string
// literals and the namespace-scope configurations do.
struct ReferenceCase {
  const char* name;  // tests/reference/NAME.effects.csv and NAME.metafor.csv
  const ProgramConfig* config;
  const char* dataFile;
};

class AgainstMetafor : public ::testing::TestWithParam<ReferenceCase> {};

// The committed effects are the engine's own values, bit for bit, so the
// reference values stay tied to what the report computes; every result agrees
// with the independent implementation to 1e-4 (relative for p-values).
TEST_P(AgainstMetafor, EveryValueAgrees) {
  const ReferenceCase& c = GetParam();
  const std::string base = sourcePath(std::string("tests/reference/") + c.name);
  const std::vector<StudyEffect> effects = engineEffects(*c.config, c.dataFile);
  const auto committed = readCsv(base + ".effects.csv");
  // Fatal, because the loop below indexes committed with the engine's study count.
  ASSERT_EQ(committed.size(), effects.size());
  for (std::size_t i = 0; i < effects.size(); ++i) {
    // Comparing bits makes a difference in the last place fail and tells -0 from 0. strtof reads
    // the text straight to single, so the committed decimals need enough digits to name one single
    // exactly.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(effects[i].d),
              std::bit_cast<std::uint32_t>(std::strtof(committed[i][1].c_str(), nullptr)))
        << "di of study " << i + 1;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(effects[i].variance),
              std::bit_cast<std::uint32_t>(std::strtof(committed[i][2].c_str(), nullptr)))
        << "σdi^2 of study " << i + 1;
  }

  const Results results = analyse(effects);
  EXPECT_TRUE(results.remlConverged);
  std::map<std::string, double> reference;
  for (const auto& row : readCsv(base + ".metafor.csv")) reference[row[0]] = std::stod(row[1]);
  int compared = 0;
  for (const NamedValue& named : namedValues(results)) {
    const auto expected = reference.find(named.name);
    // A result without a reference value is skipped here; the counts after the loop make sure that
    // no reference value was skipped in turn.
    if (expected == reference.end()) continue;
    ASSERT_TRUE(named.value->value.has_value()) << named.name << ": " << named.value->reason;
    const double actual = *named.value->value;
    // P-values are recognised by name, a final P or qPValue, and get a relative tolerance because
    // they can be tiny: for an expected .02 the margin is 2e-6, where a flat 1e-4 would hide an
    // error of half a percent.
    const bool pValue =
        std::string(named.name).back() == 'P' || std::string(named.name) == "qPValue";
    const double tolerance = pValue ? 1e-4 * std::fabs(expected->second) : 1e-4;
    EXPECT_NEAR(actual, expected->second, tolerance) << named.name;
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(reference.size()));
  // An empty or shortened reference file would still satisfy the comparison above, with 0 equal to
  // 0; the fixed count rules that out.
  EXPECT_EQ(compared, 19);
}

INSTANTIATE_TEST_SUITE_P(
    RealData, AgainstMetafor,
    ::testing::Values(
        ReferenceCase{"stroke-units-directional", &kZelvant2Config, "examples/stroke-units.txt"},
        ReferenceCase{"stroke-units-non-directional", &kZelvant5Config,
                      "examples/stroke-units.txt"},
        ReferenceCase{"adherence-r-correlations", &kZelvant4Config, "examples/adherence-r.txt"}),
    [](const ::testing::TestParamInfo<ReferenceCase>& param) {
      std::string name = param.param.name;
      // Test names may hold letters, digits and underscores, so the dashes of the file name have
      // to go.
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

bool allDefined(const Results& r) {
  for (const NamedValue& named : namedValues(r))
    if (!named.value->value) return false;
  return true;
}

TEST(Heterogeneity, FewerThanTwoStudiesDefineNothingAndSayWhy) {
  for (const std::vector<StudyEffect>& studies :
       {std::vector<StudyEffect>{}, std::vector<StudyEffect>{{0.5f, 0.1f}}}) {
    const Results r = analyse(studies);
    for (const NamedValue& named : namedValues(r)) {
      // The iteration count is exempt from both expectations, so this test settles nothing about
      // it.
      if (std::string(named.name) == "remlIterations") continue;
      EXPECT_FALSE(named.value->value.has_value()) << named.name;
      EXPECT_FALSE(named.value->reason.empty()) << named.name;
    }
  }
}

TEST(Heterogeneity, TwoStudiesPoolButEggerNeedsThree) {
  // The two-study example: di .4789 and .3949, σdi^2 .2057 and .1189.
  const Results r = analyse({{0.478873f, 0.205732f}, {0.394894f, 0.118896f}});
  // Fatal, since reading an empty optional below would be undefined behaviour.
  ASSERT_TRUE(r.qDf.value && r.tauSquaredDl.value && r.tauSquaredReml.value);
  EXPECT_EQ(*r.qDf.value, 1.0);
  // Q = .0217 is far below its df: no between-study variance, I² 0, and the
  // random-effects estimates equal the fixed-effect d+ .4257, σd+ .2745.
  EXPECT_EQ(*r.iSquared.value, 0.0);
  EXPECT_EQ(*r.tauSquaredDl.value, 0.0);
  EXPECT_EQ(*r.tauSquaredReml.value, 0.0);
  EXPECT_NEAR(*r.randomEffectsDDl.value, 0.4257, 5e-5);
  // The weights 1/σdi^2 are 4.861 and 8.411, together 13.27, and 1/√13.27 = .2745.
  EXPECT_NEAR(*r.randomEffectsSeReml.value, 0.2745, 5e-5);
  // With τ² = 0 the prediction interval adds nothing to the standard error, so its half-width is
  // the normal quantile times σd+, 1.959964 · .2745 = .5380.
  EXPECT_NEAR(*r.predictionUpperReml.value - *r.randomEffectsDReml.value, 1.959964 * 0.2745, 1e-4);
  EXPECT_NEAR(*r.qPValue.value, 0.8829, 1e-4);  // upper tail of chi-square(1) at .0217
  // Egger's regression fits an intercept and a slope; two studies leave 0 residual degrees of
  // freedom.
  EXPECT_FALSE(r.eggerT.value);
  EXPECT_FALSE(r.eggerP.value);
  EXPECT_FALSE(r.eggerT.reason.empty());
}

TEST(Heterogeneity, EqualStandardErrorsLeaveEggerUndefined) {
  // One shared variance means one shared precision, and a regression on a predictor without spread
  // has no slope. The mean is .5 and the deviations are -.4, 0 and .4, so the sample variance is
  // .32 / 2 = .16.
  const Results r = analyse({{0.1f, 0.04f}, {0.5f, 0.04f}, {0.9f, 0.04f}});
  EXPECT_FALSE(r.eggerT.value);
  EXPECT_FALSE(r.eggerT.reason.empty());
  // Q = (.16 + 0 + .16) / .04 = 8 on 2 df: I² = 75 %, τ²(DL) = (8 − 2) / (75 − 25) = .12.
  EXPECT_NEAR(*r.iSquared.value, 75.0, 1e-4);
  EXPECT_NEAR(*r.tauSquaredDl.value, 0.12, 1e-6);
  // With equal variances the REML estimate is the sample variance less the
  // within-study variance: .16 − .04.
  EXPECT_NEAR(*r.tauSquaredReml.value, 0.12, 1e-6);
}

TEST(Heterogeneity, IdenticalEffectsHaveNoHeterogeneity) {
  const Results r = analyse({{0.3f, 0.01f}, {0.3f, 0.02f}, {0.3f, 0.05f}, {0.3f, 0.1f}});
  // Q is 0 up to rounding whatever the weights, so I² = (Q − df) / Q has to be cut off at 0 and
  // not come out negative or as a division by zero.
  EXPECT_EQ(*r.iSquared.value, 0.0);
  EXPECT_EQ(*r.tauSquaredReml.value, 0.0);
  // 0.3f is about .300000012 as a double, so the margin has to be wider than that 1.2e-8.
  EXPECT_NEAR(*r.randomEffectsDReml.value, 0.3, 1e-7);
  EXPECT_NEAR(*r.qPValue.value, 1.0, 1e-12);
}

// Sets whose scoring needs many steps from the DL start. The reference values
// are metafor's (REML, threshold 1e-10).
TEST(Heterogeneity, RemlNeedsManyStepsAndStillAgrees) {
  // The variances span a ratio of more than 12000, from .0007 to 8.8, so the weights shift
  // strongly with τ².
  const Results r = analyse({{0.739752531f, 8.7836132f},
                             {-1.05289507f, 0.00607401505f},
                             {1.36807013f, 0.000693036476f},
                             {0.136419773f, 1.08950758f},
                             {1.42086887f, 1.63879049f},
                             {-2.00756335f, 7.28614283f}});
  ASSERT_TRUE(r.remlConverged);
  // Keeps the set honest: if the iteration came to finish in a few steps, the test would no longer
  // cover a long run.
  EXPECT_GT(r.remlIterations, 40);
  EXPECT_TRUE(allDefined(r));
  EXPECT_NEAR(*r.tauSquaredReml.value, 1.33107489119, 1e-4);
  EXPECT_NEAR(*r.randomEffectsDReml.value, 0.249561408261, 1e-4);
  EXPECT_NEAR(*r.randomEffectsSeReml.value, 0.637124462752, 1e-4);
}

TEST(Heterogeneity, RemlWithoutConvergenceIsReportedNotHidden) {
  // metafor, too, stops with "did not converge" after 100 steps here.
  const Results r = analyse({{-0.240259647f, 16.3674221f},
                             {1.58323669f, 0.0352261588f},
                             {-1.47666836f, 0.741313875f},
                             {0.548322916f, 4.70142174f},
                             {-0.427228928f, 14.8047514f}});
  EXPECT_FALSE(r.remlConverged);
  EXPECT_EQ(r.remlIterations, kRemlMaxIterations);
  for (const Value* v : {&r.tauSquaredReml, &r.randomEffectsDReml, &r.predictionLowerReml}) {
    EXPECT_FALSE(v->value.has_value());
    // The reason has to name the step limit. The digits are a literal here, so a change of
    // kRemlMaxIterations must be followed by hand.
    EXPECT_NE(v->reason.find("100"), std::string::npos) << v->reason;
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
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<DegenerateCase> cases = {
      // Group sizes 16 and −5202.4 give a negative σdi^2 (the chi-square of a
      // negative Q used to throw out of the program).
      {"negative variance", {{-0.024503542f, 0.062307723f}, {2.566416f, -0.58263046f}}, false},
      {"zero variance", {{0.1f, 0.0f}, {0.5f, 0.04f}, {0.9f, 0.09f}}, false},
      {"infinite variance", {{0.1f, inf}, {0.5f, 0.04f}}, false},
      {"NaN effect", {{nan, 0.01f}, {0.5f, 0.04f}}, false},
      // A mean of 1e9 beside one of 11: the weights are 17 orders apart, Σw −
      // Σw²/Σw cancels to 0 and τ² (DL) was infinite.
      {"weights beyond double precision",
       {{957746496.0f, 2.293196e+16f}, {0.3949299f, 0.11889481f}},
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
        EXPECT_FALSE(named.value->reason.empty()) << c.what << ": " << named.name;
      }
    }
    if (r.q.value) {
      EXPECT_TRUE(std::isfinite(*r.q.value)) << c.what;
    }
    EXPECT_EQ(anyDefined, c.anyDefined) << c.what;
  }
}

}  // namespace
}  // namespace zelvant::heterogeneity
