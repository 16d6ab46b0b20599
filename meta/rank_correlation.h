// Begg and Mazumdar's rank correlation test for funnel plot asymmetry
// (metafor's ranktest()): Kendall's tau between the standardized effects and
// their variances.
#pragma once

#include <span>

#include "meta/fit.h"
#include "meta/leave_one_out.h"
#include "meta/nan.h"

namespace meta {

struct KendallTau {
  double tau = kNaN;   // tau-b: ties in either variable corrected
  double pval = kNaN;  // two-sided
  bool exact = false;  // from the exact null distribution
};

// Kendall's rank correlation of x and y in O(n log n) (Knight's merge sort),
// with the two-sided p-value as R's cor.test(method = "kendall", exact =
// TRUE) gives it: from the exact permutation distribution when neither
// variable has ties and n <= kExactLimit, else from the normal approximation
// of the statistic with its variance corrected for ties (no continuity
// correction). NaN when n < 2 or a variable is constant.
inline constexpr std::size_t kExactLimit = 170;
KendallTau kendall(std::span<const double> x, std::span<const double> y);

// P(T <= q) for the number T of concordant pairs of n independent pairs
// (equivalently the inversions of a random permutation), by the recursion
// over n in O(n q).
double kendallCdf(double q, std::size_t n);

struct RankTest {
  QuestionStatus status = QuestionStatus::notAvailable;
  KendallTau result;
};

// Kendall's tau between (y_i - b) / sqrt(v_i - 1 / sum w) and v_i, b the
// common-effect estimate with weights w = 1 / v_i. Needs k >= 3.
RankTest ranktest(const Fit& fit);

}  // namespace meta
