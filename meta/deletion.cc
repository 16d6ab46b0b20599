/*
 * Gives the intercept-only model with one study left out, usually without going over the other
 * studies again. The constructor sums over all studies once: inverse-variance moments, and power
 * series of the random-effects weights around the full fit's tau2. without() subtracts a study
 * from the moments to get QE and tau2, then evaluates the series there and subtracts the study
 * again. Where a subtraction would cancel too many digits or tau2 moves too far, the remaining
 * studies are summed directly, in the last resort by exact().
 */
#include "meta/deletion.h"

#include <algorithm>
#include <cmath>

#include "meta/nan.h"
#include "meta/refit.h"

namespace meta::detail {
namespace {

// Less than this share of a sum left after a subtraction: too few digits.
constexpr double kDigits = 1e-6;

}  // namespace

bool DeletionSums::applies(const Fit& fit) {
  // At least 3 studies, so that 2 stay after a deletion: with a single one left, df and c would
  // both be 0 and vt would be 0 / 0.
  return fit.ok() && fit.p == 1 && fit.intercept && fit.k >= 3 &&
         (fit.method == Method::FE || fit.method == Method::DL || fit.method == Method::HS ||
          fit.method == Method::HE) &&
         fit.yi.size() == fit.k && fit.vi.size() == fit.k && positiveVariances(fit.vi);
}

DeletionSums::DeletionSums(const Fit& fit) : method_(fit.method), yi_(fit.yi), vi_(fit.vi) {
  std::size_t k = yi_.size();
  double sw = 0, swy = 0;
  for (std::size_t j = 0; j < k; ++j) {
    sw += 1 / vi_[j];
    swy += yi_[j] / vi_[j];
  }
  // Deviations are taken from the common-effect mean because sums of squares about a near centre
  // lose fewer digits when a study is subtracted.
  center_ = swy / sw;
  for (std::size_t j = 0; j < k; ++j) {
    double a = 1 / vi_[j], d = yi_[j] - center_;
    a1_ += a;
    a2_ += a * a;
    ad_ += a * d;
    add_ += a * d * d;
  }
  if (method_ == Method::HE) {
    double sum = 0;
    for (double y : yi_) sum += y;
    plainCenter_ = sum / static_cast<double>(k);
    for (std::size_t j = 0; j < k; ++j) {
      const double d = yi_[j] - plainCenter_;
      u1_ += d;
      u2_ += d * d;
      sv_ += vi_[j];
    }
  }
  tau2_ = method_ == Method::FE ? 0 : fit.tau2;
  mu_ = fit.beta[0];
  // Dividing by the largest weight keeps each u at most 1, so its powers cannot overflow. p_[n]
  // collects u^(n+1), pd_ and pdd_ the same times e and e^2.
  for (std::size_t j = 0; j < k; ++j) wmax_ = std::max(wmax_, 1 / (vi_[j] + tau2_));
  for (std::size_t j = 0; j < k; ++j) {
    double u = 1 / (vi_[j] + tau2_) / wmax_, e = yi_[j] - mu_, power = u;
    for (std::size_t n = 0; n < kTerms; ++n) {
      p_[n] += power;
      pd_[n] += power * e;
      pdd_[n] += power * e * e;
      power *= u;
    }
  }
}

DeletionSums::Sums DeletionSums::direct(double t, std::size_t skip) const {
  Sums sums;
  for (std::size_t j = 0; j < yi_.size(); ++j) {
    if (j == skip) continue;
    double w = 1 / (vi_[j] + t), e = yi_[j] - mu_;
    sums.weight += w;
    sums.residual += w * e;
    sums.squares += w * e * e;
  }
  return sums;
}

// Sums the k - 1 studies from scratch in O(k), taking each mean first and the squares about it
// afterwards, so nothing is subtracted from a total.
Deleted DeletionSums::exact(std::size_t i) const {
  Deleted out;
  std::size_t k = yi_.size();
  out.k = k - 1;
  double s1 = 0, s2 = 0, sy = 0;
  for (std::size_t j = 0; j < k; ++j) {
    if (j == i) continue;
    double a = 1 / vi_[j];
    s1 += a;
    s2 += a * a;
    sy += a * yi_[j];
  }
  double mean = sy / s1, q = 0;
  for (std::size_t j = 0; j < k; ++j) {
    if (j != i) q += (yi_[j] - mean) * (yi_[j] - mean) / vi_[j];
  }
  out.QE = q;
  double c = s1 - s2 / s1;
  double df = static_cast<double>(out.k) - 1;
  out.vt = df / c;
  out.tau2 = 0;
  if (method_ == Method::DL) out.tau2 = std::max(0.0, (q - df) / c);
  if (method_ == Method::HS) out.tau2 = std::max(0.0, (q - static_cast<double>(out.k)) / s1);
  if (method_ == Method::HE) {
    double plain = 0, sv = 0;
    for (std::size_t j = 0; j < k; ++j) {
      if (j == i) continue;
      plain += yi_[j];
      sv += vi_[j];
    }
    plain /= static_cast<double>(out.k);
    double rss = 0;
    for (std::size_t j = 0; j < k; ++j) {
      if (j != i) rss += (yi_[j] - plain) * (yi_[j] - plain);
    }
    out.tau2 = std::max(0.0, (rss - (sv - sv / static_cast<double>(out.k))) / df);
  }
  double w = 0, wy = 0;
  for (std::size_t j = 0; j < k; ++j) {
    if (j == i) continue;
    w += 1 / (vi_[j] + out.tau2);
    wy += yi_[j] / (vi_[j] + out.tau2);
  }
  out.weightSum = w;
  out.allWeightSum = w + 1 / (vi_[i] + out.tau2);
  out.estimate = wy / w;
  double squares = 0;
  for (std::size_t j = 0; j < k; ++j) {
    if (j == i) continue;
    double e = yi_[j] - out.estimate;
    squares += e * e / (vi_[j] + out.tau2);
  }
  out.residualSquares = squares;
  return out;
}

// Returns false only for HE, when too few digits of the residual sum survive. With 3 studies left,
// q = 5, c = 4 and s1 = 6, DL gives (5 - 2) / 4 = 0.75 and HS (5 - 3) / 6 = 0.33.
bool DeletionSums::tau2Of(std::size_t i, double q, double s1, double c, double& tau2) const {
  const double left = static_cast<double>(yi_.size() - 1);
  switch (method_) {
    case Method::DL:
      tau2 = std::max(0.0, (q - (left - 1)) / c);
      return true;
    case Method::HS:
      tau2 = std::max(0.0, (q - left) / s1);
      return true;
    case Method::HE: {
      // The plain residual sum of squares of the studies left, and the trace
      // of P V for unit weights: sum v - sum v / (k - 1).
      const double d = yi_[i] - plainCenter_;
      const double sd = u1_ - d, sdd = u2_ - d * d;
      const double rss = sdd - sd * sd / left;
      if (!(rss > kDigits * sdd)) return false;
      const double sv = sv_ - vi_[i];
      tau2 = std::max(0.0, (rss - (sv - sv / left)) / (left - 1));
      return true;
    }
    default:
      tau2 = 0;
      return true;
  }
}

Deleted DeletionSums::without(std::size_t i) const {
  Deleted out;
  std::size_t k = yi_.size();
  out.k = k - 1;
  double a = 1 / vi_[i], d = yi_[i] - center_;
  double s1, s2, sd, sdd;
  // A study with over half the total weight would leave a small difference of large numbers, so
  // the others are added up instead.
  if (a > 0.5 * a1_) {
    s1 = s2 = sd = sdd = 0;
    for (std::size_t j = 0; j < k; ++j) {
      if (j == i) continue;
      double aj = 1 / vi_[j], dj = yi_[j] - center_;
      s1 += aj;
      s2 += aj * aj;
      sd += aj * dj;
      sdd += aj * dj * dj;
    }
  } else {
    s1 = a1_ - a;
    s2 = a2_ - a * a;
    sd = ad_ - a * d;
    sdd = add_ - a * d * d;
  }
  out.QE = sdd - sd * sd / s1;
  // Written as a negation so that a NaN also goes to exact().
  if (!(out.QE > kDigits * sdd)) return exact(i);
  double c = s1 - s2 / s1;
  double df = static_cast<double>(out.k) - 1;
  out.vt = df / c;
  if (!tau2Of(i, out.QE, s1, c, out.tau2)) return exact(i);

  double t = out.tau2;
  double r = (t - tau2_) * wmax_;
  Sums sums;
  double self = 1 / (vi_[i] + t), e = yi_[i] - mu_;
  double all = kNaN;
  if (std::abs(r) <= kRadius) {
    double w = 0, wd = 0, wdd = 0;
    // Horner's rule for 1 / (v + t) = wmax * (u - r u^2 + r^2 u^3 - ...). With v = 1, tau2_ = 1
    // and t = 1.5, wmax = 0.5, u = 1 and r = 0.25 give 0.5 / 1.25 = 0.4 = 1 / 2.5.
    for (std::size_t n = kTerms; n-- > 0;) {
      w = p_[n] - r * w;
      wd = pd_[n] - r * wd;
      wdd = pdd_[n] - r * wdd;
    }
    all = wmax_ * w;
    if (self <= 0.5 * all) {
      sums.weight = all - self;
      sums.residual = wmax_ * wd - self * e;
      sums.squares = wmax_ * wdd - self * e * e;
    } else {
      sums = direct(t, i);
    }
  } else {
    sums = direct(t, i);
  }
  // Also true while all is still NaN, the case where the series was not used.
  if (!(self <= 0.5 * all)) all = sums.weight + self;
  out.weightSum = sums.weight;
  out.allWeightSum = all;
  // The sums are about mu_, the full fit's estimate; the shift moves them to the mean of the
  // studies left.
  double shift = sums.residual / sums.weight;
  out.estimate = mu_ + shift;
  out.residualSquares = sums.squares - sums.residual * shift;
  if (!(out.residualSquares > kDigits * sums.squares)) return exact(i);
  return out;
}

}  // namespace meta::detail
