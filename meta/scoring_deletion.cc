#include "meta/scoring_deletion.h"

#include <algorithm>
#include <cmath>

#include "meta/refit.h"

namespace meta::detail {
namespace {

// Less than this share of a sum left after a subtraction: too few digits.
constexpr double kDigits = 1e-6;
constexpr double kTolerance = 1.220703125e-4;  // metafor's tol, as fitModel's check

// Fisher scoring of ML, REML or EB as fitModel's, on k studies from the
// Hedges estimate he: at(t) gives their sums, logs(t) their sum of
// log(1 + t / v) and common their common-effect model (Q, vt, the sums at 0).
// Fills every value of out but allWeightSum; false when it did not converge.
template <class At, class Logs>
bool score(Method method, const FitOptions& options, std::size_t k, double he,
           const Deleted& common, At at, Logs logs, Deleted& out) {
  const double kd = static_cast<double>(k);
  double tau2 = std::max(0.0, he);
  double change = options.threshold + 1;
  int iteration = 0;
  while (change > options.threshold) {
    ++iteration;
    const double old = tau2;
    const ScoringSums s = at(tau2);
    if (!(s.w > 0) || !std::isfinite(s.w)) return false;
    const double g = 1 / s.w, mean = s.we * g;
    double adjust = 0;
    if (method == Method::ML || method == Method::REML) {
      const double yPPy = std::max(0.0, s.w2ee - 2 * mean * s.w2e + mean * mean * s.w2);
      if (method == Method::ML) {
        adjust = (yPPy - s.w) / s.w2;
      } else {
        const double trP = s.w - s.w2 * g;
        const double sumPP = s.w2 - 2 * g * s.w3 + g * g * s.w2 * s.w2;
        adjust = (yPPy - trP) / sumPP;
      }
    } else {
      const double rss = std::max(0.0, s.wee - mean * s.we);
      adjust = (rss * kd / (kd - 1) - kd) / s.w;
    }
    adjust *= options.stepAdjust;
    if (std::isnan(adjust)) adjust = 0;
    while (tau2 + adjust < 0) adjust /= 2;
    tau2 += adjust;
    change = std::fabs(old - tau2);
    if (iteration > options.maxIterations) return false;
  }
  ScoringSums s = at(tau2);
  if (!(s.w > 0) || !std::isfinite(s.w)) return false;
  double rss = std::max(0.0, s.wee - s.we / s.w * s.we);
  // metafor's check against a local maximum, as fitModel's: the (restricted)
  // log-likelihood at tau2 = 0 against the one at the estimate.
  if (method != Method::EB && tau2 > options.threshold) {
    double c = rss - common.residualSquares;
    if (method == Method::REML) c += std::log(s.w) - std::log(common.weightSum);
    const double lower = tau2 * s.w, upper = tau2 * common.weightSum;
    bool higher = false;
    if ((upper + c) / 2 <= kTolerance) {
      higher = false;
    } else if ((lower + c) / 2 > kTolerance) {
      higher = true;
    } else {
      higher = (logs(tau2) + c) / 2 > kTolerance;
    }
    if (higher) {
      tau2 = 0;
      s = at(0);
      rss = std::max(0.0, s.wee - s.we / s.w * s.we);
    }
  }
  out = common;
  out.k = k;
  out.tau2 = std::max(0.0, tau2);
  out.estimate = s.mu + s.we / s.w;
  out.weightSum = s.w;
  out.residualSquares = rss;
  return true;
}

}  // namespace

bool ScoringDeletion::applies(const Fit& fit) {
  return fit.ok() && fit.p == 1 && fit.intercept && fit.k >= 3 &&
         (fit.method == Method::ML || fit.method == Method::REML || fit.method == Method::EB) &&
         fit.yi.size() == fit.k && fit.vi.size() == fit.k && std::isfinite(fit.tau2) &&
         fit.beta.size() == 1 && positiveVariances(fit.vi);
}

ScoringDeletion::ScoringDeletion(const Fit& fit)
    : method_(fit.method),
      options_(fit.options),
      yi_(fit.yi),
      vi_(fit.vi),
      common_(fit),
      mu_(fit.beta[0]) {
  const std::size_t k = yi_.size();
  double sum = 0;
  for (double y : yi_) sum += y;
  mean_ = sum / static_cast<double>(k);
  for (std::size_t j = 0; j < k; ++j) {
    const double d = yi_[j] - mean_;
    sd_ += d;
    sdd_ += d * d;
    sv_ += vi_[j];
  }
  const double kd = static_cast<double>(k);
  const double he = (std::max(0.0, sdd_ - sd_ * sd_ / kd) - (sv_ - sv_ / kd)) / (kd - 1);
  build(estimate_, fit.tau2);
  build(start_, std::max(0.0, he));
}

void ScoringDeletion::build(Series& series, double centre) const {
  series.centre = centre;
  for (double v : vi_) {
    series.wmax = std::max(series.wmax, 1 / (v + centre));
    series.logs += std::log1p(centre / v);
  }
  for (std::size_t j = 0; j < yi_.size(); ++j) {
    const double u = 1 / (vi_[j] + centre) / series.wmax, e = yi_[j] - mu_;
    double power = u;
    for (std::size_t m = 0; m < kPowers; ++m) {
      series.p[m] += power;
      series.pe[m] += power * e;
      series.pee[m] += power * e * e;
      power *= u;
    }
  }
}

double ScoringDeletion::logSum(double t, std::size_t skip) const {
  const double self = std::log1p(t / vi_[skip]);
  const double r = (t - estimate_.centre) * estimate_.wmax;
  if (std::abs(r) <= kRadius) {
    // log(1 + t/v) - log(1 + c/v) = log(1 + r u) = sum_n (-1)^n (r u)^(n+1) / (n + 1).
    double sum = 0, power = r;
    for (std::size_t n = 0; n < kTerms; ++n) {
      sum += power * estimate_.p[n] / static_cast<double>(n + 1);
      power *= -r;
    }
    const double all = estimate_.logs + sum;
    if (self <= 0.5 * all) return all - self;
  }
  double sum = 0;
  for (std::size_t j = 0; j < vi_.size(); ++j) {
    if (j != skip) sum += std::log1p(t / vi_[j]);
  }
  return sum;
}

ScoringSums ScoringDeletion::direct(double t, std::size_t skip) const {
  ScoringSums s;
  s.mu = mu_;
  for (std::size_t j = 0; j < yi_.size(); ++j) {
    if (j == skip) continue;
    const double w = 1 / (vi_[j] + t), w2 = w * w, e = yi_[j] - mu_;
    s.w += w;
    s.w2 += w2;
    s.w3 += w2 * w;
    s.we += w * e;
    s.wee += w * e * e;
    s.w2e += w2 * e;
    s.w2ee += w2 * e * e;
  }
  return s;
}

ScoringSums ScoringDeletion::at(double t, std::size_t skip) const {
  const Series* nearest = &estimate_;
  double r = (t - estimate_.centre) * estimate_.wmax;
  if (!(std::abs(r) <= kRadius)) {
    nearest = &start_;
    r = (t - start_.centre) * start_.wmax;
    if (!(std::abs(r) <= kRadius)) return direct(t, skip);
  }
  const Series& series = *nearest;
  // The sums over every study: sum_n C(n+q-1, q-1) (-r)^n P_(n+q), scaled by wmax^q.
  ScoringSums all;
  double power = 1;
  for (std::size_t n = 0; n < kTerms; ++n) {
    const double c2 = static_cast<double>(n + 1);
    const double c3 = c2 * static_cast<double>(n + 2) / 2;
    all.w += power * series.p[n];
    all.we += power * series.pe[n];
    all.wee += power * series.pee[n];
    all.w2 += c2 * power * series.p[n + 1];
    all.w2e += c2 * power * series.pe[n + 1];
    all.w2ee += c2 * power * series.pee[n + 1];
    all.w3 += c3 * power * series.p[n + 2];
    power *= -r;
  }
  const double s1 = series.wmax, s2 = s1 * s1, s3 = s2 * s1;
  all.w *= s1;
  all.we *= s1;
  all.wee *= s1;
  all.w2 *= s2;
  all.w2e *= s2;
  all.w2ee *= s2;
  all.w3 *= s3;
  // Less the deleted study's own terms.
  const double w = 1 / (vi_[skip] + t), w2 = w * w, e = yi_[skip] - mu_;
  ScoringSums s;
  s.mu = mu_;
  s.w = all.w - w;
  s.w2 = all.w2 - w2;
  s.w3 = all.w3 - w2 * w;
  s.we = all.we - w * e;
  s.wee = all.wee - w * e * e;
  s.w2e = all.w2e - w2 * e;
  s.w2ee = all.w2ee - w2 * e * e;
  const bool dominant = w > 0.5 * all.w || w2 * w > 0.5 * all.w3 || w * e * e > 0.5 * all.wee ||
                        w2 * e * e > 0.5 * all.w2ee;
  if (dominant) return direct(t, skip);
  // Few digits left in a residual sum or the trace: summed directly.
  const double mean = s.we / s.w;
  const double rss = s.wee - mean * s.we;
  const double yPPy = s.w2ee - 2 * mean * s.w2e + mean * mean * s.w2;
  const double trP = s.w - s.w2 / s.w;
  if (!(rss > kDigits * s.wee) || !(yPPy > kDigits * s.w2ee) || !(trP > kDigits * s.w)) {
    return direct(t, skip);
  }
  return s;
}

bool ScoringDeletion::without(std::size_t i, Deleted& out) const {
  const std::size_t k = yi_.size() - 1;
  const double kd = static_cast<double>(k);
  // The common-effect model of the studies left: Q, vt and the sums at tau2 = 0.
  const Deleted common = common_.without(i);

  // The Hedges estimate of the studies left: unweighted residual squares less tr(PV).
  const double di = yi_[i] - mean_;
  double sd = sd_ - di, sdd = sdd_ - di * di, sv = sv_ - vi_[i];
  if (di * di > 0.5 * sdd_ || !(sdd - sd * sd / kd > kDigits * sdd)) {
    sd = sdd = sv = 0;
    for (std::size_t j = 0; j < yi_.size(); ++j) {
      if (j == i) continue;
      const double d = yi_[j] - mean_;
      sd += d;
      sdd += d * d;
      sv += vi_[j];
    }
  }
  const double unweightedRss = std::max(0.0, sdd - sd * sd / kd);
  const double he = (unweightedRss - (sv - sv / kd)) / (kd - 1);
  if (!score(
          method_, options_, k, he, common, [&](double t) { return at(t, i); },
          [&](double t) { return logSum(t, i); }, out)) {
    return false;
  }
  out.allWeightSum = out.weightSum + 1 / (vi_[i] + out.tau2);
  return true;
}

}  // namespace meta::detail
