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
  return fit.ok() && fit.p == 1 && fit.intercept && fit.k >= 3 &&
         (fit.method == Method::FE || fit.method == Method::DL) && fit.yi.size() == fit.k &&
         fit.vi.size() == fit.k && positiveVariances(fit.vi);
}

DeletionSums::DeletionSums(const Fit& fit)
    : dl_(fit.method == Method::DL), yi_(fit.yi), vi_(fit.vi) {
  std::size_t k = yi_.size();
  double sw = 0, swy = 0;
  for (std::size_t j = 0; j < k; ++j) {
    sw += 1 / vi_[j];
    swy += yi_[j] / vi_[j];
  }
  center_ = swy / sw;
  for (std::size_t j = 0; j < k; ++j) {
    double a = 1 / vi_[j], d = yi_[j] - center_;
    a1_ += a;
    a2_ += a * a;
    ad_ += a * d;
    add_ += a * d * d;
  }
  tau2_ = dl_ ? fit.tau2 : 0;
  mu_ = fit.beta[0];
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
  out.tau2 = dl_ ? std::max(0.0, (q - df) / c) : 0;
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

Deleted DeletionSums::without(std::size_t i) const {
  Deleted out;
  std::size_t k = yi_.size();
  out.k = k - 1;
  double a = 1 / vi_[i], d = yi_[i] - center_;
  double s1, s2, sd, sdd;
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
  if (!(out.QE > kDigits * sdd)) return exact(i);
  double c = s1 - s2 / s1;
  double df = static_cast<double>(out.k) - 1;
  out.vt = df / c;
  out.tau2 = dl_ ? std::max(0.0, (out.QE - df) / c) : 0;

  double t = out.tau2;
  double r = (t - tau2_) * wmax_;
  Sums sums;
  double self = 1 / (vi_[i] + t), e = yi_[i] - mu_;
  double all = kNaN;
  if (std::abs(r) <= kRadius) {
    double w = 0, wd = 0, wdd = 0;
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
  if (!(self <= 0.5 * all)) all = sums.weight + self;
  out.weightSum = sums.weight;
  out.allWeightSum = all;
  double shift = sums.residual / sums.weight;
  out.estimate = mu_ + shift;
  out.residualSquares = sums.squares - sums.residual * shift;
  if (!(out.residualSquares > kDigits * sums.squares)) return exact(i);
  return out;
}

}  // namespace meta::detail
