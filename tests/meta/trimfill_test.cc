#include "meta/trimfill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "tests/support/reference_questions.h"

namespace zelvant::testing {
namespace {

void expectTrimFill(const meta::TrimFill& result, const ReferenceQuestions& expected,
                    const std::string& what) {
  ASSERT_EQ(result.status, meta::QuestionStatus::ok) << what;
  EXPECT_EQ(static_cast<double>(result.k0), expected.at("trim_and_fill", "all", "k0")) << what;
  EXPECT_EQ(result.side == meta::Side::left ? -1 : 1, expected.at("trim_and_fill", "all", "side"))
      << what;
  for (auto [actual, name] : {std::pair{result.estimate.estimate, "estimate"},
                              {result.estimate.se, "se"},
                              {result.estimate.ci_lb, "ci_lb"},
                              {result.estimate.ci_ub, "ci_ub"}}) {
    expectClose(actual, expected.at("trim_and_fill", "all", name), kProbabilityTolerance,
                what + " " + name);
  }
  ASSERT_EQ(result.filledYi.size(), result.k0);
  for (std::size_t j = 0; j < result.k0; ++j) {
    std::string id = std::to_string(j + 1);
    expectClose(result.filledYi[j], expected.at("filled", id, "yi"), kProbabilityTolerance,
                what + " filled yi " + id);
    expectClose(result.filledVi[j], expected.at("filled", id, "vi"), kValueTolerance,
                what + " filled vi " + id);
  }
}

TEST(TrimFill, AgreesWithTheReference) {
  std::vector<ReferenceCase> models = referenceModels();
  models.push_back({"many", "REML-z"});
  for (const ReferenceCase& model : models) {
    ReferenceQuestions expected = ReferenceQuestions::load(model.dataSet).forCase(model.model);
    expectTrimFill(meta::trimfill(fitReference(model)), expected,
                   model.dataSet + " " + model.model);
  }
}

TEST(TrimFill, NotAvailableWithModeratorsOrFewerThanThreeStudies) {
  std::vector<double> yi = {0.1, 0.4, 0.2, 0.8}, vi = {0.1, 0.2, 0.1, 0.3};
  Eigen::MatrixXd X(4, 2);
  X << 1, 1, 1, 2, 1, 3, 1, 5;
  EXPECT_EQ(meta::trimfill(meta::fitModel(yi, vi, &X, {})).status,
            meta::QuestionStatus::notAvailable);
  std::vector<double> two = {0.3, 0.5}, twoVariances = {0.1, 0.2};
  meta::TrimFill result = meta::trimfill(meta::fitModel(two, twoVariances, nullptr, {}));
  EXPECT_EQ(result.status, meta::QuestionStatus::notAvailable);
  EXPECT_TRUE(std::isnan(result.estimate.estimate));
}

// Effects on a coarse grid, so that many are equal, with variances that all
// differ and a small-study effect either way: the studies trimmed and filled
// in are the extreme ones in the order of a stable sort, equal effects in the
// order of the studies (as metafor's order()), whatever their variances.
TEST(TrimFill, EqualEffectsKeepTheOrderOfTheStudies) {
  // Effects on a grid of eighths, ties among them; in the third case the
  // largest are zeros, every other one -0, which ties with +0.
  for (double side : {1.0, -1.0, 0.0}) {
    std::vector<double> yi, vi;
    std::uint64_t state = 7;
    for (int i = 0; i < 60; ++i) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const double v = 0.01 + 0.002 * i + 0.0001 * static_cast<double>(state >> 60);
      // Larger effects of the less precise studies.
      const double y = std::round(8 * (0.3 + 3 * v) + static_cast<double>(state >> 62) - 1.5) / 8;
      yi.push_back(side == 0 ? y : side * y);
      vi.push_back(v);
    }
    if (side == 0) {
      const double top = *std::max_element(yi.begin(), yi.end());
      for (std::size_t i = 0; i < yi.size(); ++i) {
        yi[i] = std::min(0.0, yi[i] - top + 0.25);
        if (yi[i] == 0 && i % 2 == 1) yi[i] = -0.0;
      }
    }
    const meta::TrimFill result = meta::trimfill(meta::fitModel(yi, vi, nullptr, {}));
    ASSERT_EQ(result.status, meta::QuestionStatus::ok);
    std::vector<std::size_t> order(yi.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const double sign = result.side == meta::Side::right ? -1 : 1;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sign * yi[a] < sign * yi[b]; });
    ASSERT_GE(result.k0, 2u);
    for (std::size_t j = 0; j < result.k0; ++j) {
      std::size_t study = order[yi.size() - result.k0 + j];
      EXPECT_EQ(result.filledVi[j], vi[study]) << side << " " << j;
    }
  }
}

// The definition: rank every |yi - beta| by a stable sort (ties in order of
// position), sum the ranks of the studies above beta.
double rankSumBySorting(const std::vector<double>& yi, double beta) {
  std::vector<std::size_t> order(yi.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::abs(yi[a] - beta) < std::abs(yi[b] - beta);
  });
  double sum = 0;
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    if (yi[order[rank]] - beta > 0) sum += static_cast<double>(rank + 1);
  }
  return sum;
}

TEST(TrimFill, RankSumOfOneMergeEqualsTheSortedRanks) {
  struct Case {
    const char* what;
    std::vector<double> yi;  // increasing
    double beta;
  };
  const std::vector<Case> cases = {
      {"no ties", {-0.9, -0.4, -0.1, 0.2, 0.3, 0.7, 1.5}, 0.05},
      {"a tie across beta: the study below ranks first", {-0.5, -0.25, 0.25, 0.5, 0.75}, 0},
      {"ties above beta", {-0.3, 0.5, 0.5, 0.5, 0.9}, 0.1},
      {"ties below beta and across", {-0.6, -0.2, -0.2, 0.2, 0.6, 0.6}, 0},
      {"studies at beta count as not above", {-0.5, 0.25, 0.25, 0.25, 1.0}, 0.25},
      {"all above", {0.5, 0.6, 0.7}, 0.1},
      {"all below", {-0.7, -0.6, -0.5}, 0.1},
      {"one study", {0.4}, 0},
      {"none", {}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(meta::positiveRankSum(c.yi, c.beta), rankSumBySorting(c.yi, c.beta)) << c.what;
  }
  // Many ties on both sides of several centres.
  std::vector<double> grid;
  for (int i = -20; i <= 20; ++i) {
    for (int repeat = 0; repeat < 1 + (i + 20) % 3; ++repeat) grid.push_back(0.125 * i);
  }
  for (double beta : {-1.0, -0.125, 0.0, 0.0625, 0.3, 1.125}) {
    EXPECT_EQ(meta::positiveRankSum(grid, beta), rankSumBySorting(grid, beta)) << beta;
  }
}

// Random sorted effects, two to five thousand of them (the merge then runs
// in lanes side by side, each starting where a binary search puts it), with
// many ties or none, about centres at a study, between studies, below all
// and above all.
TEST(TrimFill, RankSumOfManyStudiesEqualsTheSortedRanks) {
  std::uint64_t state = 24;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  for (std::size_t k : {2u, 3u, 768u, 769u, 2000u, 5001u}) {
    for (int grid : {0, 7, 400}) {
      std::vector<double> yi(k);
      for (double& y : yi) {
        // A grid of few values gives ties; grid 0 none (almost surely).
        y = grid > 0 ? static_cast<double>(next() % static_cast<std::uint64_t>(2 * grid)) / 16 -
                           grid / 16.0
                     : static_cast<double>(next()) / 1e9 - 2;
      }
      std::sort(yi.begin(), yi.end());
      for (double beta : {yi[k / 3], yi[k / 2], 0.5 * (yi[k / 4] + yi[k / 4 + 1]), yi[0] - 1,
                          yi[k - 1], yi[k - 1] + 1, 0.03125, -0.7}) {
        EXPECT_EQ(meta::positiveRankSum(yi, beta), rankSumBySorting(yi, beta))
            << "k " << k << " grid " << grid << " beta " << beta;
      }
    }
  }
}

}  // namespace
}  // namespace zelvant::testing
