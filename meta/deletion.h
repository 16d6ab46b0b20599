// The intercept-only common-effect, DerSimonian-Laird, Hunter-Schmidt and
// Hedges models without each study in turn, in O(k) for all k studies
// together (the leave-one-out and influence analyses of those models).
//
// Without study i the common-effect sums and Cochran's Q are the full sums
// less study i's terms (centred on the full estimate, so that Q does not lose
// its digits to cancellation), which gives the DerSimonian-Laird and the
// Hunter-Schmidt tau2_i; the plain sums of the effects and variances, less
// study i's terms (centred on the plain mean), give Hedges' tau2_i. The
// random-effects weights 1 / (v_j + tau2_i) change with tau2_i, so their sums
// are kept as power series around the full tau2:
//   sum_j 1/(v_j + t) = sum_n (-(t - tau2))^n sum_j w_j^(n+1),  w_j = 1/(v_j + tau2),
// which converges fast when |t - tau2| max w_j is small, as it is for every
// study but those that move tau2 a lot; those few are summed directly. A study
// that carries more than half of a sum is also summed directly, so that
// nothing is lost to the subtraction, and so is a study whose Q or residual
// sum of squares would keep fewer than 10 of its digits (the studies left
// nearly equal).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "meta/fit.h"

namespace meta::detail {

// The model without study i.
struct Deleted {
  std::size_t k = 0;           // studies left
  double tau2 = 0;             // tau2 (0 for FE)
  double QE = 0;               // Cochran's Q of the studies left
  double vt = 0;               // the typical within-study variance of the studies left
  double estimate = 0;         // the pooled estimate
  double weightSum = 0;        // sum over the studies left of 1 / (v_j + tau2_i)
  double residualSquares = 0;  // sum over them of (y_j - estimate)^2 / (v_j + tau2_i)
  double allWeightSum = 0;     // sum over every study, i included, of 1 / (v_j + tau2_i)
};

class DeletionSums {
 public:
  // REQUIRES: fit is intercept-only, fitted by FE, DL, HS or HE, with k >= 3.
  explicit DeletionSums(const Fit& fit);
  Deleted without(std::size_t i) const;

  static bool applies(const Fit& fit);

 private:
  static constexpr std::size_t kTerms = 48;
  static constexpr double kRadius = 0.35;  // |t - tau2| max w_j for the series

  struct Sums {
    double weight = 0, residual = 0, squares = 0;
  };
  Sums direct(double t, std::size_t skip) const;
  // Everything summed anew around the estimates of the studies left.
  Deleted exact(std::size_t i) const;
  // tau2 of the studies left from their sums (0 for FE); false when a sum
  // would keep too few digits.
  bool tau2Of(std::size_t i, double q, double s1, double c, double& tau2) const;
  Method method_;
  const std::vector<double>& yi_;
  const std::vector<double>& vi_;
  double center_ = 0;  // the full common-effect estimate
  double a1_ = 0, a2_ = 0, ad_ = 0, add_ = 0;
  double plainCenter_ = 0, u1_ = 0, u2_ = 0, sv_ = 0;  // Hedges: sum d, d^2, v; d = y - mean
  double tau2_ = 0, mu_ = 0, wmax_ = 0;
  std::array<double, kTerms> p_{}, pd_{}, pdd_{};
};

}  // namespace meta::detail
