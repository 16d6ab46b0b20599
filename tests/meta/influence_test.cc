/*
 * Checks leave-one-out influence diagnostics against stored reference values, and against small
 * data sets written out here. A model is fitted, influence() takes the fit and returns one row per
 * study, and each row is compared with the reference row of the same study. The hand-made sets
 * cover what the stored ones rarely show: flagged studies, a single study, and refits that are
 * left with one study.
 */
#include "meta/influence.h"

#include <gtest/gtest.h>

#include "tests/support/reference_questions.h"

namespace zelvant::testing {
namespace {

// The ASSERTs return from this helper only, so after a failure the calling loop still goes on to
// the next model. They must come first: the row count has to match before rows are looked up by
// study.
void expectInfluence(const meta::Influence& result, const ReferenceQuestions& expected,
                     const std::string& what, bool withDfbetas) {
  ASSERT_EQ(result.status, meta::QuestionStatus::ok) << what;
  ASSERT_EQ(result.rows.size(), expected.rows("influence").size()) << what;
  for (std::size_t i = 0; i < result.rows.size(); ++i) {
    const meta::InfluenceRow& row = result.rows[i];
    // Reference rows are keyed by study number from 1, result rows by index from 0.
    std::string id = std::to_string(i + 1), study = what + " study " + id;
    auto near = [&](double actual, const char* name) {
      expectClose(actual, expected.at("influence", id, name), kValueTolerance, study + " " + name);
    };
    near(row.rstudent, "rstudent");
    near(row.dffits, "dffits");
    near(row.cook_d, "cook_d");
    near(row.cov_r, "cov_r");
    near(row.tau2_del, "tau2_del");
    near(row.QE_del, "QE_del");
    near(row.hat, "hat");
    near(row.weight, "weight");
    // Column 0 is the intercept, the only coefficient without moderators. Meta-regressions have
    // several coefficients and skip this comparison.
    if (withDfbetas) near(result.dfbetas(static_cast<Eigen::Index>(i), 0), "dfbetas");
    EXPECT_EQ(row.influential, expected.at("influence", id, "inf") == 1) << study;
  }
}

TEST(Influence, AgreesWithTheReferenceWithoutModerators) {
  for (const ReferenceCase& model : referenceModels()) {
    ReferenceQuestions expected = ReferenceQuestions::load(model.dataSet).forCase(model.model);
    expectInfluence(meta::influence(fitReference(model)), expected,
                    model.dataSet + " " + model.model, true);
  }
}

TEST(Influence, AgreesWithTheReferenceInMetaRegressions) {
  for (const RegressionCase& regression : regressionCases()) {
    ReferenceQuestions expected =
        ReferenceQuestions::load(regression.dataSet).forCase(regression.caseName());
    expectInfluence(meta::influence(fitRegression(regression)), expected,
                    regression.dataSet + " " + regression.caseName(), false);
  }
}

// The data sets above flag few studies. Which studies the reference flags
// here: a study far out (dffits, Cook's distance, dfbetas) and, in
// homogeneous data, a study of tiny variance (its hat value near 1).
TEST(Influence, FlagsAsTheReference) {
  struct Case {
    const char* name;
    std::vector<double> yi, vi;
    std::vector<bool> flagged;
  };
  // The first study weighs 2000 against 20 for each other one. In the homogeneous set tau2 is 0
  // and its hat value is 2000 / 2120 = 0.94. In the other set the outlier raises DL's tau2 to
  // about 0.69, the weights even out, and the same study's hat value falls to about 0.15, so it is
  // not flagged there.
  const std::vector<double> vi = {0.0005, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05};
  const std::vector<Case> cases = {
      {"one study far out",
       {0.1, 0.2, 0.15, 0.12, 0.18, 3.0, 0.14},
       vi,
       {false, false, false, false, false, true, false}},
      {"one study of tiny variance",
       {0.1, 0.2, 0.15, 0.12, 0.18, 0.16, 0.14},
       vi,
       {true, false, false, false, false, false, false}},
  };
  for (const Case& set : cases) {
    for (meta::Method method : {meta::Method::DL, meta::Method::REML}) {
      meta::FitOptions options;
      options.method = method;
      meta::Influence result = meta::influence(meta::fitModel(set.yi, set.vi, nullptr, options));
      ASSERT_EQ(result.rows.size(), set.yi.size());
      for (std::size_t i = 0; i < set.yi.size(); ++i) {
        EXPECT_EQ(result.rows[i].influential, set.flagged[i])
            << set.name << " " << meta::name(method) << " study " << i + 1;
      }
    }
  }
}

// Leaving out the only study leaves nothing to refit.
TEST(Influence, NotAvailableForOneStudy) {
  std::vector<double> yi = {0.3}, vi = {0.1};
  EXPECT_EQ(meta::influence(meta::fitModel(yi, vi, nullptr, {})).status,
            meta::QuestionStatus::notAvailable);
}

// Two studies with Knapp and Hartung's test: each refit is one study, which
// the reference tests by z (s2w 1); its values (printed to 4 decimals).
TEST(Influence, TwoStudiesWithKnappHartung) {
  // Q = 0.5^2 / 0.3 = 0.83 is below its 1 df, so tau2 is 0, the weights are 10 and 5 and the
  // pooled effect is 0.4667. Without the first study the estimate is 0.8, giving rstudent = (0.3 -
  // 0.8) / sqrt(0.1 + 0.2) = -0.9129.
  std::vector<double> yi = {0.3, 0.8}, vi = {0.1, 0.2};
  meta::FitOptions options;
  options.knappHartung = true;
  meta::Influence result = meta::influence(meta::fitModel(yi, vi, nullptr, options));
  ASSERT_EQ(result.status, meta::QuestionStatus::ok);
  ASSERT_EQ(result.rows.size(), 2u);
  // Columns in the order of the checks below: rstudent, dffits, cook_d, cov_r, hat, weight. The
  // full fit's variance is scaled by 0.8333, to 0.8333 / 15 = 0.0556, while the refit's 0.2 is
  // unscaled, so cov_r is 0.2 / 0.0556 = 3.6.
  const double expected[2][6] = {{-0.9129, -1.2910, 2.0000, 3.6000, 0.6667, 66.6667},
                                 {0.9129, 0.6455, 0.5000, 1.8000, 0.3333, 33.3333}};
  for (std::size_t i = 0; i < 2; ++i) {
    const meta::InfluenceRow& row = result.rows[i];
    EXPECT_NEAR(row.rstudent, expected[i][0], 5e-5) << i;
    EXPECT_NEAR(row.dffits, expected[i][1], 5e-5) << i;
    EXPECT_NEAR(row.cook_d, expected[i][2], 5e-5) << i;
    EXPECT_NEAR(row.cov_r, expected[i][3], 5e-5) << i;
    EXPECT_NEAR(row.hat, expected[i][4], 5e-5) << i;
    EXPECT_NEAR(row.weight, expected[i][5], 5e-5) << i;
    EXPECT_EQ(row.tau2_del, 0) << i;
    EXPECT_TRUE(row.influential) << i;
  }
}

}  // namespace
}  // namespace zelvant::testing
