#include "meta/rank_correlation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "tests/support/reference_questions.h"

namespace zelvant::testing {
namespace {

TEST(RankTest, AgreesWithTheReference) {
  // bcg and hackshaw1998 have no ties (the exact distribution); molloy2014
  // has tied variances (the normal approximation); many has 240 studies, past
  // the exact distribution.
  std::vector<ReferenceCase> models = referenceModels();
  models.push_back({"many", "REML-z"});
  for (const ReferenceCase& model : models) {
    ReferenceQuestions expected = ReferenceQuestions::load(model.dataSet).forCase(model.model);
    meta::RankTest result = meta::ranktest(fitReference(model));
    std::string what = model.dataSet + " " + model.model;
    ASSERT_EQ(result.status, meta::QuestionStatus::ok) << what;
    expectClose(result.result.tau, expected.at("rank_test", "all", "tau"), kValueTolerance,
                what + " tau");
    expectClose(result.result.pval, expected.at("rank_test", "all", "pval"), kProbabilityTolerance,
                what + " pval");
    EXPECT_EQ(result.result.exact, model.dataSet == "bcg" || model.dataSet == "hackshaw1998")
        << what;
  }
}

// The distribution of the concordant pairs against a count of all
// permutations, for every n up to 7 and every q.
TEST(RankTest, ExactDistributionCountsThePermutations) {
  for (std::size_t n = 2; n <= 7; ++n) {
    std::vector<int> permutation(n);
    std::iota(permutation.begin(), permutation.end(), 0);
    std::vector<double> counts(n * (n - 1) / 2 + 1, 0);
    double total = 0;
    do {
      int inversions = 0;
      for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) inversions += permutation[a] > permutation[b];
      }
      ++counts[static_cast<std::size_t>(inversions)];
      ++total;
    } while (std::next_permutation(permutation.begin(), permutation.end()));
    double cumulative = 0;
    for (std::size_t q = 0; q < counts.size(); ++q) {
      cumulative += counts[q];
      EXPECT_NEAR(meta::kendallCdf(static_cast<double>(q), n), cumulative / total, 1e-14)
          << "n " << n << " q " << q;
    }
  }
}

// Kendall's tau-b with ties in x, in y and in both, against the pair count
// of its definition.
TEST(RankTest, TauCountsConcordantPairsWithTies) {
  struct Case {
    const char* name;
    std::vector<double> x, y;
  };
  const std::vector<Case> cases = {
      {"no ties", {1, 2, 3, 4, 5, 6}, {2, 1, 4, 3, 6, 5}},
      {"reversed", {1, 2, 3, 4}, {4, 3, 2, 1}},
      {"ties in x", {1, 1, 2, 2, 3, 4, 4}, {3, 1, 2, 5, 4, 7, 6}},
      {"ties in y", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 2, 2, 3}},
      {"ties in both and joint", {1, 1, 1, 2, 2, 3, 3, 3}, {2, 2, 1, 3, 3, 1, 2, 2}},
  };
  for (const Case& set : cases) {
    double s = 0, xPairs = 0, yPairs = 0;
    for (std::size_t a = 0; a < set.x.size(); ++a) {
      for (std::size_t b = a + 1; b < set.x.size(); ++b) {
        double dx = (set.x[a] > set.x[b]) - (set.x[a] < set.x[b]);
        double dy = (set.y[a] > set.y[b]) - (set.y[a] < set.y[b]);
        s += dx * dy;
        xPairs += dx * dx;
        yPairs += dy * dy;
      }
    }
    EXPECT_NEAR(meta::kendall(set.x, set.y).tau, s / std::sqrt(xPairs * yPairs), 1e-15) << set.name;
  }
}

TEST(RankTest, NotAvailableForFewerThanThreeStudiesOrAConstantVariance) {
  std::vector<double> two = {0.3, 0.5}, twoVariances = {0.1, 0.2};
  meta::RankTest result = meta::ranktest(meta::fitModel(two, twoVariances, nullptr, {}));
  EXPECT_EQ(result.status, meta::QuestionStatus::notAvailable);
  EXPECT_TRUE(std::isnan(result.result.pval));
  std::vector<double> yi = {0.3, 0.5, 0.1, 0.2}, vi = {0.1, 0.1, 0.1, 0.1};
  EXPECT_EQ(meta::ranktest(meta::fitModel(yi, vi, nullptr, {})).status,
            meta::QuestionStatus::notAvailable);
}

}  // namespace
}  // namespace zelvant::testing
