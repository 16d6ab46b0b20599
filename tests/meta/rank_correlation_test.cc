#include "meta/rank_correlation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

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

// Kendall's tau-b by its definition: the concordant less the discordant
// pairs over the root of the pairs untied in x times those untied in y.
double tauByPairs(const std::vector<double>& x, const std::vector<double>& y) {
  double s = 0, xPairs = 0, yPairs = 0;
  for (std::size_t a = 0; a < x.size(); ++a) {
    for (std::size_t b = a + 1; b < x.size(); ++b) {
      double dx = (x[a] > x[b]) - (x[a] < x[b]);
      double dy = (y[a] > y[b]) - (y[a] < y[b]);
      s += dx * dy;
      xPairs += dx * dx;
      yPairs += dy * dy;
    }
  }
  return s / std::sqrt(xPairs * yPairs);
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
    EXPECT_NEAR(meta::kendall(set.x, set.y).tau, tauByPairs(set.x, set.y), 1e-15) << set.name;
  }
}

// Thousands of pairs (the merges of the count then run side by side and in
// lanes, the last runs shorter): without ties, with ties in x, in y and in
// both (-0 beside +0 among them), in order, reversed and constant in y.
TEST(RankTest, TauOfManyPairsCountsConcordantPairs) {
  std::uint64_t state = 25;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  // A value from a grid of `levels` (ties) or without ties (levels 0).
  const auto draw = [&](int levels) {
    const double value = levels > 0 ? static_cast<double>(next() % levels) - 0.5 * levels
                                    : static_cast<double>(next()) / 4096;
    return value == 0 && next() % 2 == 0 ? -0.0 : value;
  };
  for (std::size_t n : {800u, 3001u}) {
    for (auto [xLevels, yLevels] : {std::pair{0, 0}, {0, 9}, {40, 0}, {6, 5}, {300, 300}}) {
      std::vector<double> x(n), y(n);
      for (std::size_t i = 0; i < n; ++i) {
        x[i] = draw(xLevels);
        y[i] = draw(yLevels);
      }
      const std::string what = "n " + std::to_string(n) + " levels " + std::to_string(xLevels) +
                               "/" + std::to_string(yLevels);
      EXPECT_EQ(meta::kendall(x, y).tau, tauByPairs(x, y)) << what;
      std::vector<double> sorted = y;
      std::sort(sorted.begin(), sorted.end());
      std::vector<double> inOrder(n);
      std::vector<std::size_t> byX(n);
      std::iota(byX.begin(), byX.end(), std::size_t{0});
      std::stable_sort(byX.begin(), byX.end(),
                       [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
      for (std::size_t r = 0; r < n; ++r) inOrder[byX[r]] = sorted[r];
      EXPECT_EQ(meta::kendall(x, inOrder).tau, tauByPairs(x, inOrder)) << what << " in order";
      for (std::size_t r = 0; r < n; ++r) inOrder[byX[r]] = sorted[n - 1 - r];
      EXPECT_EQ(meta::kendall(x, inOrder).tau, tauByPairs(x, inOrder)) << what << " reversed";
    }
  }
  std::vector<double> x(1000), constant(1000, 0.5);
  for (double& value : x) value = draw(0);
  EXPECT_TRUE(std::isnan(meta::kendall(x, constant).tau));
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
