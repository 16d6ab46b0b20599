/*
 * Checks how moderators become a design matrix and whether regressions fitted on such a matrix
 * agree with stored reference values. The tests of buildDesign alone feed it small hand-made
 * moderators and read back the status with the matrix, or with the terms it found redundant. The
 * last test takes its cases from regressionCases, builds the design and the fit of each
 * separately, and compares both with the reference. There the order of the terms ties everything
 * together, since one index picks both the name and the coefficient.
 */
#include "meta/design.h"

#include <gtest/gtest.h>

#include "tests/support/reference_questions.h"

namespace zelvant::testing {
namespace {

meta::Moderator numeric(std::string name, std::vector<double> numbers) {
  meta::Moderator moderator;
  moderator.name = std::move(name);
  moderator.numbers = std::move(numbers);
  return moderator;
}

// Keeps views, so the characters must outlive the moderator; the tests pass string literals, which
// do. The flag must be cleared here, while numeric() above relies on its default.
meta::Moderator text(std::string name, std::vector<std::string_view> texts) {
  meta::Moderator moderator;
  moderator.name = std::move(name);
  moderator.numeric = false;
  moderator.texts = std::move(texts);
  return moderator;
}

TEST(Design, TermsInByteOrderWithTheFirstLevelTheReference) {
  std::vector<meta::Moderator> moderators = {
      numeric("dose", {1, 2, 3, 4, 5}),
      text("arm", {"b", "B", "a", "b", "a"}),  // byte order: "B" < "a" < "b"
  };
  meta::Design design = meta::buildDesign(moderators, 5);
  ASSERT_EQ(design.status, meta::DesignStatus::ok);
  EXPECT_EQ(design.terms, (std::vector<std::string>{"intrcpt", "dose", "arm=a", "arm=b"}));
  // "B" sorts first and becomes the reference, so study 2 has 0 in both arm columns. Study 1 has
  // arm "b" and gets 0, 1; study 3 has arm "a" and gets 1, 0.
  Eigen::MatrixXd expected(5, 4);
  expected << 1, 1, 0, 1,  //
      1, 2, 0, 0,          //
      1, 3, 1, 0,          //
      1, 4, 0, 1,          //
      1, 5, 1, 0;
  EXPECT_EQ(design.X, expected);
}

TEST(Design, NamesTheModeratorsThatAddNothing) {
  // The two lists differ once a text has levels: the redundant term is then "g=q", but its
  // moderator is "g". A text with one level has no level besides its reference, so its term is the
  // bare name.
  struct Case {
    const char* name;
    std::vector<meta::Moderator> moderators;
    std::vector<std::string> terms, columns;
  };
  // The intercept counts as a term, which is why a constant 2 adds nothing. In each case the blame
  // falls on the later of the dependent terms. In the sum, c = a + b with b around 1e6 and a
  // around 1, so the rank test has to cope with columns of very different size. The last case has
  // four terms with the intercept but three studies, so the rank is at most 3 and c is left over.
  const std::vector<Case> cases = {
      {"a constant number", {numeric("a", {2, 2, 2, 2}), numeric("b", {1, 3, 2, 5})}, {"a"}, {"a"}},
      {"one level of a text", {text("arm", {"x", "x", "x", "x"})}, {"arm"}, {"arm"}},
      {"a multiple of another",
       {numeric("a", {1, 2, 3, 5}), numeric("b", {2, 4, 6, 10})},
       {"b"},
       {"b"}},
      {"a sum of two others on another scale",
       {numeric("a", {1, 0, 3, 1, 2}), numeric("b", {1e6, 2e6, 0, 1e6, 4e6}),
        numeric("c", {1e6 + 1, 2e6, 3, 1e6 + 1, 4e6 + 2})},
       {"c"},
       {"c"}},
      {"levels that repeat a number",
       {numeric("d", {0, 0, 1, 1, 0}), text("g", {"p", "p", "q", "q", "p"})},
       {"g=q"},
       {"g"}},
      {"more terms than studies",
       {numeric("a", {1, 2, 3}), numeric("b", {1, 4, 2}), numeric("c", {5, 1, 0})},
       {"c"},
       {"c"}},
  };
  for (const Case& set : cases) {
    // Only one of the two columns is filled, so the flag decides which one gives the number of
    // studies.
    std::size_t k = set.moderators[0].numeric ? set.moderators[0].numbers.size()
                                              : set.moderators[0].texts.size();
    meta::Design design = meta::buildDesign(set.moderators, k);
    EXPECT_EQ(design.status, meta::DesignStatus::rankDeficient) << set.name;
    EXPECT_EQ(design.redundantTerms, set.terms) << set.name;
    EXPECT_EQ(design.redundantModerators, set.columns) << set.name;
  }
}

TEST(Design, RefusesColumnsOfOtherLengthsOrNumbersNotFinite) {
  std::vector<meta::Moderator> shorter = {numeric("a", {1, 2})};
  EXPECT_EQ(meta::buildDesign(shorter, 3).status, meta::DesignStatus::invalidData);
  // The length is right this time, so only the infinite number can cause the refusal.
  std::vector<meta::Moderator> infinite = {numeric("a", {1, INFINITY, 2})};
  EXPECT_EQ(meta::buildDesign(infinite, 3).status, meta::DesignStatus::invalidData);
}

// The meta-regressions of the reference: numeric and categorical moderators,
// with and without Knapp and Hartung's tests, through the design and fitModel.
TEST(MetaRegression, AgreesWithTheReference) {
  for (const RegressionCase& regression : regressionCases()) {
    std::string caseName = regression.caseName(), what = regression.dataSet + " " + caseName;
    ReferenceQuestions expected = ReferenceQuestions::load(regression.dataSet).forCase(caseName);
    meta::Design design = designOf(regression);
    // Must hold before the loop below, which looks up the reference by term name but the fit by
    // position.
    ASSERT_EQ(design.terms, expected.rows("coefficients")) << what;
    meta::Fit fit = fitRegression(regression);
    ASSERT_EQ(fit.status, meta::FitStatus::ok) << what;
    for (std::size_t j = 0; j < design.terms.size(); ++j) {
      const std::string& term = design.terms[j];
      auto c = static_cast<Eigen::Index>(j);
      for (auto [actual, name, tolerance] : {std::tuple{fit.beta[c], "estimate", kValueTolerance},
                                             {fit.se[c], "se", kValueTolerance},
                                             {fit.zval[c], "stat", kValueTolerance},
                                             {fit.pval[c], "pval", kProbabilityTolerance},
                                             {fit.ci_lb[c], "ci_lb", kValueTolerance},
                                             {fit.ci_ub[c], "ci_ub", kValueTolerance}}) {
        expectClose(actual, expected.at("coefficients", term, name), tolerance,
                    what + " " + term + " " + name);
      }
    }
    // Degrees of freedom are compared with tolerance 0; the computed statistics and probabilities
    // get the shared tolerances.
    for (auto [actual, name, tolerance] : {std::tuple{fit.QM, "QM", kValueTolerance},
                                           {fit.QM_df, "QM_df", 0.0},
                                           {fit.QM_p, "QM_p", kProbabilityTolerance},
                                           {fit.tau2, "tau2", kValueTolerance},
                                           {fit.I2, "I2", kValueTolerance},
                                           {fit.H2, "H2", kValueTolerance},
                                           {fit.R2, "R2", kValueTolerance},
                                           {fit.QE, "QE", kValueTolerance},
                                           {fit.QE_df, "QE_df", 0.0},
                                           {fit.QE_p, "QE_p", kProbabilityTolerance}}) {
      expectClose(actual, expected.at("meta_regression", "all", name), tolerance,
                  what + " " + name);
    }
    // Only Knapp and Hartung's tests use t and F, so only these cases have denominator degrees of
    // freedom to compare.
    if (regression.model.find("knha") != std::string::npos) {
      expectClose(fit.df, expected.at("meta_regression", "all", "QM_df2"), 0, what + " df");
    }
  }
}

}  // namespace
}  // namespace zelvant::testing
