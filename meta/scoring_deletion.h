// The intercept-only ML, REML and EB models without each study in turn, each
// as fitModel fits it (Fisher scoring from the Hedges estimate of the studies
// left, the same steps, stopping rule and check against a local maximum), but
// without copying the studies or summing them anew at every step.
//
// Each step needs, over the studies left, the sums of w, w^2, w^3, w e, w e^2,
// w^2 e and w^2 e^2 with w = 1 / (v + t) and e the effect less the full fit's
// estimate. They are kept as power series around the full tau2 (as
// meta/deletion.h keeps the first three):
//   sum_j w_j(t)^q f_j = sum_n C(n+q-1, q-1) (-(t - tau2))^n sum_j w_j^(n+q) f_j,
// the deleted study's own term taken off the sum over all; a second series
// around the full data's Hedges estimate serves the first steps. A step whose
// t lies outside both series' radius, or where the deleted study carries more than
// half of a sum, or where a residual sum would keep fewer than 10 of its
// digits, sums the studies left directly. The Hedges start, Cochran's Q and
// the sums at tau2 = 0 are the full sums less one term (meta/deletion.h).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "meta/deletion.h"
#include "meta/fit.h"

namespace meta::detail {

// Over some studies at t: the sums of w = 1 / (v + t), w^2, w^3, w e, w e^2,
// w^2 e and w^2 e^2, e = y - mu.
struct ScoringSums {
  double mu = 0;
  double w = 0, w2 = 0, w3 = 0, we = 0, wee = 0, w2e = 0, w2ee = 0;
};

class ScoringDeletion {
 public:
  // REQUIRES: applies(fit).
  explicit ScoringDeletion(const Fit& fit);
  // The model without study i; false when its Fisher scoring did not converge
  // or its weights have no sum (then out is unchanged).
  bool without(std::size_t i, Deleted& out) const;

  static bool applies(const Fit& fit);

 private:
  static constexpr std::size_t kTerms = 48;
  static constexpr std::size_t kPowers = kTerms + 3;
  static constexpr double kRadius = 0.35;

  // sum_j u_j^m f_j for m = 1..kPowers, u = w / wmax at the centre, f = 1, e, e^2.
  struct Series {
    double centre = 0, wmax = 0;
    double logs = 0;  // sum_j log(1 + centre / v_j)
    std::array<double, kPowers> p{}, pe{}, pee{};
  };
  // sum over the studies left of log(1 + t / v_j), for the check against a
  // local maximum: the integral of the series of sum w from the centre.
  double logSum(double t, std::size_t skip) const;
  void build(Series& series, double centre) const;
  ScoringSums at(double t, std::size_t skip) const;
  ScoringSums direct(double t, std::size_t skip) const;

  Method method_;
  FitOptions options_;
  const std::vector<double>& yi_;
  const std::vector<double>& vi_;
  DeletionSums common_;  // the common-effect model without each study
  double mu_ = 0;
  // Full sums for the Hedges start: of d = y - mean, d^2, v.
  double mean_ = 0, sd_ = 0, sdd_ = 0, sv_ = 0;
  // Around the full tau2, where the scoring ends, and around the full data's
  // Hedges estimate, where it starts.
  Series estimate_, start_;
};

// The same models on the first 1, 2, ..., k studies of an order (the
// cumulative analysis): each prefix fitted as fitModel fits it, its sums from
// running power series that take each study as it is added, around the tau2
// and the Hedges estimate of the prefix before (moved, at most 64 k studies
// summed in all for each, when a prefix's value leaves their radius); a step
// outside both sums its studies directly.
class ScoringPrefix {
 public:
  // REQUIRES: ScoringDeletion::applies(fit) but for k >= 1; order a permutation.
  ScoringPrefix(const Fit& fit, std::span<const std::size_t> order);
  // The model of the first n studies, after those of the first n - 1 were
  // asked for (n = 1 only adds the first study: out is left as it is); false
  // when its scoring did not converge.
  bool add(std::size_t n, Deleted& out);

  static bool applies(const Fit& fit);

 private:
  static constexpr std::size_t kTerms = 48;
  static constexpr std::size_t kPowers = kTerms + 3;
  static constexpr double kRadius = 0.35;

  struct Series {
    bool scaled = false;
    double centre = 0, scale = 1, wmax = 0, mu = 0, logs = 0;
    std::size_t budget = 0;
    std::array<double, kPowers> p{}, pe{}, pee{};
    bool covers(double t) const { return scaled && std::abs(t - centre) * wmax <= kRadius; }
  };
  void addTo(Series& series, std::size_t j) const;
  void recentre(Series& series, std::size_t n, double t) const;
  ScoringSums at(double t, std::size_t n) const;
  ScoringSums direct(double t, std::size_t n) const;
  double logSum(double t, std::size_t n) const;

  Method method_;
  FitOptions options_;
  const std::vector<double>& yi_;
  const std::vector<double>& vi_;
  std::span<const std::size_t> order_;
  // Weighted (1 / v) and plain running sums: Welford's updates.
  double w_ = 0, s2_ = 0, mean_ = 0, m2_ = 0;
  double plainMean_ = 0, plainM2_ = 0, sv_ = 0;
  double tau2_ = kNaN;  // of the step before
  Series estimate_, start_;
};

}  // namespace meta::detail
