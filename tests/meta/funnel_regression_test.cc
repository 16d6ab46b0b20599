/*
 * Checks Egger's regression test for funnel asymmetry against stored reference values, for plain
 * models and for meta-regressions. Each case is fitted first, the fit goes to regtest, and the
 * result is compared with the reference entries of the same data set and case. Fits that cannot
 * support the regression must report notAvailable with NaN values.
 */
#include "meta/funnel_regression.h"

#include <gtest/gtest.h>

#include "tests/support/reference_questions.h"

namespace zelvant::testing {
namespace {

void expectEgger(const meta::RegressionTest& result, const ReferenceQuestions& expected,
                 const std::string& what) {
  ASSERT_EQ(result.status, meta::QuestionStatus::ok) << what;
  expectClose(result.stat, expected.at("egger", "all", "stat"), kValueTolerance, what + " stat");
  expectClose(result.pval, expected.at("egger", "all", "pval"), kProbabilityTolerance,
              what + " pval");
  // Degrees of freedom are a whole number, so no tolerance is allowed.
  expectClose(result.df, expected.at("egger", "all", "df"), 0, what + " df");
}

TEST(EggerTest, AgreesWithTheReference) {
  std::vector<ReferenceCase> models = referenceModels();
  // An extra case on top of the shared list, which the influence tests use without it.
  models.push_back({"many", "REML-z"});
  for (const ReferenceCase& model : models) {
    ReferenceQuestions expected = ReferenceQuestions::load(model.dataSet).forCase(model.model);
    expectEgger(meta::regtest(fitReference(model)), expected, model.dataSet + " " + model.model);
  }
  for (const RegressionCase& regression : regressionCases()) {
    ReferenceQuestions expected =
        ReferenceQuestions::load(regression.dataSet).forCase(regression.caseName());
    expectEgger(meta::regtest(fitRegression(regression)), expected,
                regression.dataSet + " " + regression.caseName());
  }
}

// The regression estimates an intercept and a slope on the standard error, so two studies leave no
// residual degrees of freedom.
TEST(EggerTest, NotAvailableForFewerThanThreeStudiesOrACollinearStandardError) {
  std::vector<double> two = {0.3, 0.5}, twoVariances = {0.1, 0.2};
  meta::RegressionTest result = meta::regtest(meta::fitModel(two, twoVariances, nullptr, {}));
  EXPECT_EQ(result.status, meta::QuestionStatus::notAvailable);
  EXPECT_TRUE(std::isnan(result.pval));
  // Equal variances: the standard error is the intercept over again.
  std::vector<double> yi = {0.3, 0.5, 0.1, 0.2}, vi = {0.1, 0.1, 0.1, 0.1};
  result = meta::regtest(meta::fitModel(yi, vi, nullptr, {}));
  EXPECT_EQ(result.status, meta::QuestionStatus::notAvailable);
  EXPECT_TRUE(std::isnan(result.stat));
}

}  // namespace
}  // namespace zelvant::testing
