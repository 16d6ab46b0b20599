/*
 * Re-estimates tau2 and the pooled effect by Fisher scoring, with one study left out or on a
 * growing prefix of the studies, mostly without a pass over them at each step. Both classes give
 * score() a function for the weighted sums at a trial tau2. It evaluates power series around two
 * centres, one for the starting value and one for the expected estimate, and sums directly where
 * neither series reaches or too few digits would be left. ScoringDeletion builds its series once;
 * ScoringPrefix extends and recentres them in add(), so its calls must follow the order.
 */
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
  // Starts above the threshold so that the first step is taken.
  double change = options.threshold + 1;
  int iteration = 0;
  while (change > options.threshold) {
    ++iteration;
    const double old = tau2;
    const ScoringSums s = at(tau2);
    if (!(s.w > 0) || !std::isfinite(s.w)) return false;
    // The residuals in the sums are taken about s.mu, so mean is the offset of the weighted mean
    // from s.mu, not the weighted mean itself.
    const double g = 1 / s.w, mean = s.we * g;
    double adjust = 0;
    if (method == Method::ML || method == Method::REML) {
      const double yPPy = std::max(0.0, s.w2ee - 2 * mean * s.w2e + mean * mean * s.w2);
      if (method == Method::ML) {
        adjust = (yPPy - s.w) / s.w2;
      } else {
        // The traces of P and PP for P = W - W11'W / sum w, which for an intercept-only model need
        // no more than the power sums of the weights.
        const double trP = s.w - s.w2 * g;
        const double sumPP = s.w2 - 2 * g * s.w3 + g * g * s.w2 * s.w2;
        adjust = (yPPy - trP) / sumPP;
      }
    } else {
      const double rss = std::max(0.0, s.wee - mean * s.we);
      adjust = (rss * kd / (kd - 1) - kd) / s.w;
    }
    adjust *= options.stepAdjust;
    // An undefined step leaves tau2 where it is. A step that would pass below 0 is halved until it
    // does not: from tau2 = 0.1, a step of -0.5 shrinks to -0.0625 and gives 0.0375.
    if (std::isnan(adjust)) adjust = 0;
    while (tau2 + adjust < 0) adjust /= 2;
    tau2 += adjust;
    change = std::fabs(old - tau2);
    // Tested after the step, so with maxIterations = 100 a 101st step fails even if it settled.
    if (iteration > options.maxIterations) return false;
  }
  // The loop moved tau2 after its last call of at(), so the sums are taken again at the final
  // value.
  ScoringSums s = at(tau2);
  if (!(s.w > 0) || !std::isfinite(s.w)) return false;
  double rss = std::max(0.0, s.wee - s.we / s.w * s.we);
  // metafor's check against a local maximum, as fitModel's: the (restricted)
  // log-likelihood at tau2 = 0 against the one at the estimate.
  if (method != Method::EB && tau2 > options.threshold) {
    // The sum of logs plus c is twice the log-likelihood at 0 less the one at tau2.
    double c = rss - common.residualSquares;
    if (method == Method::REML) c += std::log(s.w) - std::log(common.weightSum);
    // As x / (1 + x) <= log(1 + x) <= x for x = tau2 / v, these two bound the sum of logs. logs()
    // is called only when the bounds do not settle the comparison.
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
      // The sums must follow tau2 to 0, or the estimate and weightSum would belong to the rejected
      // maximum.
      tau2 = 0;
      s = at(0);
      rss = std::max(0.0, s.wee - s.we / s.w * s.we);
    }
  }
  // Keeps QE and vt of the common-effect model; the values that depend on tau2 are overwritten
  // below. Nothing is written to out before this point, so a failure leaves it as it was.
  out = common;
  out.k = k;
  out.tau2 = std::max(0.0, tau2);
  out.estimate = s.mu + s.we / s.w;
  out.weightSum = s.w;
  out.residualSquares = rss;
  return true;
}

}  // namespace

// Needs three studies so that two remain after a deletion: the Hedges estimate and the EB step
// divide by the remaining count less 1.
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
    // Deviations from the mean keep the squares small, so that taking one study out later loses
    // fewer digits than with raw effects.
    const double d = yi_[j] - mean_;
    sd_ += d;
    sdd_ += d * d;
    sv_ += vi_[j];
  }
  const double kd = static_cast<double>(k);
  const double he = (std::max(0.0, sdd_ - sd_ * sd_ / kd) - (sv_ - sv_ / kd)) / (kd - 1);
  // One series for the last steps, which should end near the full fit's tau2, and one for the
  // first, which start near the full Hedges estimate.
  build(estimate_, fit.tau2);
  build(start_, std::max(0.0, he));
}

// Adds into the series, which must come in zeroed. wmax has to be final before the second loop: it
// scales each weight to u <= 1, so the powers cannot grow. p[m] holds the sum of u^(m+1).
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
    // Subtracting at most half of the total costs about one bit; a study with a larger share is
    // left out by summing the others.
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
  // The negated test also sends a NaN r on to the direct sum.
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
    // The binomials for squared and cubed weights: at n = 2 they are 3 and 6. The cubes read p[n +
    // 2], so kPowers must be at least kTerms + 2.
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
  // A study holding over half of a sum would leave mostly rounding error once subtracted.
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

// Gives the model without study i. False means that the scoring did not converge, and out is then
// unchanged.
bool ScoringDeletion::without(std::size_t i, Deleted& out) const {
  const std::size_t k = yi_.size() - 1;
  const double kd = static_cast<double>(k);
  // The common-effect model of the studies left: Q, vt and the sums at tau2 = 0.
  const Deleted common = common_.without(i);

  // The Hedges estimate of the studies left: unweighted residual squares less tr(PV).
  const double di = yi_[i] - mean_;
  double sd = sd_ - di, sdd = sdd_ - di * di, sv = sv_ - vi_[i];
  // The same guard as in at(): an outlying study, or a residual sum nearly cancelled, is handled
  // by summing the others afresh.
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
  // The weights of all studies, the deleted one included, at the tau2 estimated without it.
  out.allWeightSum = out.weightSum + 1 / (vi_[i] + out.tau2);
  return true;
}

bool ScoringPrefix::applies(const Fit& fit) {
  return fit.ok() && fit.p == 1 && fit.intercept && fit.k >= 1 &&
         (fit.method == Method::ML || fit.method == Method::REML || fit.method == Method::EB) &&
         fit.yi.size() == fit.k && fit.vi.size() == fit.k && positiveVariances(fit.vi);
}

ScoringPrefix::ScoringPrefix(const Fit& fit, std::span<const std::size_t> order)
    : method_(fit.method), options_(fit.options), yi_(fit.yi), vi_(fit.vi), order_(order) {
  // Each recentring on n studies costs n from its series' budget, so over all prefixes a series
  // spends no more than 64 passes over the whole order.
  estimate_.budget = start_.budget = 64 * order.size();
}

void ScoringPrefix::addTo(Series& series, std::size_t j) const {
  if (!series.scaled) return;
  const double w = 1 / (vi_[j] + series.centre);
  series.wmax = std::max(series.wmax, w);
  // scale stays as the last recentring set it, because the powers already summed are in its units.
  // A later, more precise study may therefore have u above 1, but not above 2.
  if (w > 2 * series.scale) {
    series.scaled = false;  // its powers would grow: the next step recentres
    return;
  }
  const double u = w / series.scale, e = yi_[j] - series.mu;
  double power = u;
  for (std::size_t m = 0; m < kPowers; ++m) {
    series.p[m] += power;
    series.pe[m] += power * e;
    series.pee[m] += power * e * e;
    power *= u;
  }
  series.logs += std::log1p(series.centre / vi_[j]);
}

void ScoringPrefix::recentre(Series& series, std::size_t n, double t) const {
  // The budget must be at least n, which add() checks before calling; an unsigned budget would
  // wrap around otherwise.
  series.budget -= n;
  series.centre = t;
  series.mu = mean_;
  series.wmax = 0;
  for (std::size_t r = 0; r < n; ++r) series.wmax = std::max(series.wmax, 1 / (vi_[order_[r]] + t));
  series.scale = series.wmax;
  series.logs = 0;
  series.p.fill(0);
  series.pe.fill(0);
  series.pee.fill(0);
  // Must be set before the loop, since addTo ignores an unscaled series. No weight exceeds scale
  // here, so none of these calls clears it again.
  series.scaled = true;
  for (std::size_t r = 0; r < n; ++r) addTo(series, order_[r]);
}

ScoringSums ScoringPrefix::direct(double t, std::size_t n) const {
  ScoringSums s;
  // The centre may differ from that of a series; each result carries its own mu, so mu + we / w is
  // the same mean by either route.
  s.mu = mean_;
  for (std::size_t r = 0; r < n; ++r) {
    const std::size_t j = order_[r];
    const double w = 1 / (vi_[j] + t), w2 = w * w, e = yi_[j] - s.mu;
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

ScoringSums ScoringPrefix::at(double t, std::size_t n) const {
  const Series* series = estimate_.covers(t) ? &estimate_ : start_.covers(t) ? &start_ : nullptr;
  if (series == nullptr) return direct(t, n);
  const double r = (t - series->centre) * series->scale;
  ScoringSums s;
  s.mu = series->mu;
  double power = 1;
  for (std::size_t m = 0; m < kTerms; ++m) {
    const double c2 = static_cast<double>(m + 1);
    const double c3 = c2 * static_cast<double>(m + 2) / 2;
    s.w += power * series->p[m];
    s.we += power * series->pe[m];
    s.wee += power * series->pee[m];
    s.w2 += c2 * power * series->p[m + 1];
    s.w2e += c2 * power * series->pe[m + 1];
    s.w2ee += c2 * power * series->pee[m + 1];
    s.w3 += c3 * power * series->p[m + 2];
    power *= -r;
  }
  const double s1 = series->scale, s2 = s1 * s1, s3 = s2 * s1;
  s.w *= s1;
  s.we *= s1;
  s.wee *= s1;
  s.w2 *= s2;
  s.w2e *= s2;
  s.w2ee *= s2;
  s.w3 *= s3;
  // A series keeps the mu of its last recentring while the mean moves on with each study, so the
  // residual sums can cancel here although nothing is deleted.
  const double mean = s.we / s.w;
  const double rss = s.wee - mean * s.we;
  const double yPPy = s.w2ee - 2 * mean * s.w2e + mean * mean * s.w2;
  const double trP = s.w - s.w2 / s.w;
  if (!(rss > kDigits * s.wee) || !(yPPy > kDigits * s.w2ee) || !(trP > kDigits * s.w)) {
    return direct(t, n);
  }
  return s;
}

double ScoringPrefix::logSum(double t, std::size_t n) const {
  if (estimate_.covers(t)) {
    const double r = (t - estimate_.centre) * estimate_.scale;
    double sum = 0, power = r;
    for (std::size_t m = 0; m < kTerms; ++m) {
      sum += power * estimate_.p[m] / static_cast<double>(m + 1);
      power *= -r;
    }
    return estimate_.logs + sum;
  }
  double sum = 0;
  for (std::size_t r = 0; r < n; ++r) sum += std::log1p(t / vi_[order_[r]]);
  return sum;
}

// Call with n = 1, 2, 3 and so on, once each: every call adds just the study order_[n - 1] to the
// running sums. They are updated even when the scoring fails, so the next prefix can still be
// tried.
bool ScoringPrefix::add(std::size_t n, Deleted& out) {
  const std::size_t j = order_[n - 1];
  const double a = 1 / vi_[j], y = yi_[j];
  w_ += a;
  s2_ += a * a;
  // The weighted running update of mean and residual squares. An effect of 1 with weight 1, then 4
  // with weight 2: d = 3, the mean becomes 1 + 2 * 3 / 3 = 3, and m2_ grows by 2 * 3 * (4 - 3) =
  // 6.
  const double d = y - mean_;
  mean_ += a * d / w_;
  m2_ += a * d * (y - mean_);
  const double nd = static_cast<double>(n);
  const double plain = y - plainMean_;
  plainMean_ += plain / nd;
  plainM2_ += plain * (y - plainMean_);
  sv_ += vi_[j];
  addTo(estimate_, j);
  addTo(start_, j);
  // One study has no heterogeneity to estimate, and the divisions by n - 1 below would fail; out
  // is left untouched.
  if (n == 1) return true;

  Deleted common;
  common.k = n;
  common.QE = std::max(0.0, m2_);
  common.vt = (nd - 1) / (w_ - s2_ / w_);
  common.weightSum = w_;
  common.residualSquares = common.QE;
  const double he = (std::max(0.0, plainM2_) - (sv_ - sv_ / nd)) / (nd - 1);
  // The series around this prefix's start and the tau2 of the one before.
  if (!start_.covers(std::max(0.0, he)) && start_.budget >= n) {
    recentre(start_, n, std::max(0.0, he));
  }
  // tau2_ comes from the last prefix that converged. Recentring has to wait until study n is in
  // mean_, which becomes the new mu, and must come before score(), which only reads the series.
  if (std::isfinite(tau2_) && !estimate_.covers(tau2_) && estimate_.budget >= n) {
    recentre(estimate_, n, tau2_);
  }
  const bool converged = score(
      method_, options_, n, he, common, [&](double t) { return at(t, n); },
      [&](double t) { return logSum(t, n); }, out);
  if (!converged) return false;
  out.allWeightSum = out.weightSum;
  tau2_ = out.tau2;
  return true;
}

}  // namespace meta::detail
