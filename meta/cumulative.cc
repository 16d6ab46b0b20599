#include "meta/cumulative.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "meta/deletion.h"
#include "meta/scoring_deletion.h"

namespace meta {
namespace {

// The intercept-only FE and DL models of the first 1, 2, ... studies in
// O(k) in all but for the steps where tau2 moves far. The common-effect mean
// and Q grow by Welford's weighted update; the random-effects sums at each
// step's tau2 are power series around a centre (meta/deletion.h), moved to
// the step's tau2 when it leaves the series' radius; a step where too many
// moves would cost more than summing, or where a subtraction would keep few
// digits, sums its studies directly.
class PrefixSums {
 public:
  PrefixSums(const Fit& fit, std::span<const std::size_t> order)
      : dl_(fit.method == Method::DL), yi_(fit.yi), vi_(fit.vi), order_(order) {}

  // The model of the first n studies, after those of the first n - 1 were
  // asked for (n = 1 only adds the first study).
  detail::Deleted add(std::size_t n) {
    const std::size_t j = order_[n - 1];
    const double a = 1 / vi_[j], y = yi_[j];
    w_ += a;
    s2_ += a * a;
    const double d = y - mean_;
    mean_ += a * d / w_;
    m2_ += a * d * (y - mean_);
    addPowers(j);
    detail::Deleted out;
    out.k = n;
    if (n == 1) return out;
    out.QE = std::max(0.0, m2_);
    const double c = w_ - s2_ / w_, df = static_cast<double>(n) - 1;
    out.vt = df / c;
    out.tau2 = dl_ ? std::max(0.0, (out.QE - df) / c) : 0;
    const double t = out.tau2;
    if ((!scaled_ || std::abs(t - centre_) * wmax_ > kRadius) && budget_ >= n) {
      budget_ -= n;
      recentre(n, t);
    }
    if (scaled_ && std::abs(t - centre_) * wmax_ <= kRadius) {
      const double r = (t - centre_) * scale_;
      double w = 0, wd = 0, wdd = 0;
      for (std::size_t m = kTerms; m-- > 0;) {
        w = p_[m] - r * w;
        wd = pd_[m] - r * wd;
        wdd = pdd_[m] - r * wdd;
      }
      w *= scale_;
      wd *= scale_;
      wdd *= scale_;
      const double shift = wd / w;
      out.weightSum = out.allWeightSum = w;
      out.estimate = mu_ + shift;
      out.residualSquares = wdd - wd * shift;
      if (out.residualSquares > kDigits * wdd) return out;
    }
    // Summed directly, around the estimate of these studies.
    double w = 0, wy = 0;
    for (std::size_t r = 0; r < n; ++r) {
      const std::size_t i = order_[r];
      w += 1 / (vi_[i] + t);
      wy += yi_[i] / (vi_[i] + t);
    }
    out.weightSum = out.allWeightSum = w;
    out.estimate = wy / w;
    double squares = 0;
    for (std::size_t r = 0; r < n; ++r) {
      const std::size_t i = order_[r];
      const double e = yi_[i] - out.estimate;
      squares += e * e / (vi_[i] + t);
    }
    out.residualSquares = squares;
    return out;
  }

 private:
  static constexpr std::size_t kTerms = 48;
  static constexpr double kRadius = 0.35;
  static constexpr double kDigits = 1e-6;

  void addPowers(std::size_t j) {
    if (!scaled_) return;
    const double w = 1 / (vi_[j] + centre_);
    wmax_ = std::max(wmax_, w);
    if (w > 2 * scale_) {
      scaled_ = false;  // its powers would grow: the next step recentres
      return;
    }
    sumPowers(w / scale_, yi_[j] - mu_);
  }

  // Adds u^(m+1), u^(m+1) e and u^(m+1) e^2 for every term m.
  void sumPowers(double u, double e) {
    double power = u;
    for (std::size_t m = 0; m < kTerms; ++m) {
      p_[m] += power;
      pd_[m] += power * e;
      pdd_[m] += power * e * e;
      power *= u;
    }
  }

  void recentre(std::size_t n, double t) {
    centre_ = t;
    mu_ = mean_;
    wmax_ = 0;
    for (std::size_t r = 0; r < n; ++r) wmax_ = std::max(wmax_, 1 / (vi_[order_[r]] + t));
    scale_ = wmax_;
    p_.fill(0);
    pd_.fill(0);
    pdd_.fill(0);
    scaled_ = true;
    for (std::size_t r = 0; r < n; ++r) {
      const std::size_t j = order_[r];
      sumPowers(1 / (vi_[j] + t) / scale_, yi_[j] - mu_);
    }
  }

  bool dl_;
  const std::vector<double>& yi_;
  const std::vector<double>& vi_;
  std::span<const std::size_t> order_;
  double w_ = 0, s2_ = 0, mean_ = 0, m2_ = 0;
  bool scaled_ = false;
  double centre_ = 0, mu_ = 0, scale_ = 1, wmax_ = 0;
  // The studies that recentring may go over in all: 64 times k.
  std::size_t budget_ = 64 * order_.size();
  std::array<double, kTerms> p_{}, pd_{}, pdd_{};
};

}  // namespace

Cumulative cumul(const Fit& fit, std::span<const std::size_t> order) {
  Cumulative out;
  if (!refittable(fit) || fit.p != 1 || !fit.intercept || fit.k < 1) return out;
  if (order.empty()) {
    out.order.resize(fit.k);
    std::iota(out.order.begin(), out.order.end(), std::size_t{0});
  } else {
    std::vector<bool> seen(fit.k, false);
    if (order.size() != fit.k) return out;
    for (std::size_t i : order) {
      if (i >= fit.k || seen[i]) return out;
      seen[i] = true;
    }
    out.order.assign(order.begin(), order.end());
  }
  out.status = QuestionStatus::ok;
  out.rows.reserve(fit.k);
  if ((fit.method == Method::FE || fit.method == Method::DL) && positiveVariances(fit.vi)) {
    PrefixSums sums(fit, out.order);
    for (std::size_t r = 1; r <= fit.k; ++r) {
      const std::size_t first = out.order[0];
      detail::Deleted step = sums.add(r);
      out.rows.push_back(r == 1 ? singleStudy(fit.yi[first], fit.vi[first], fit.options)
                                : detail::pooledWithout(fit, step));
    }
    return out;
  }
  if (detail::ScoringPrefix::applies(fit)) {
    detail::ScoringPrefix sums(fit, out.order);
    for (std::size_t r = 1; r <= fit.k; ++r) {
      const std::size_t first = out.order[0];
      detail::Deleted step;
      if (!sums.add(r, step)) {
        Pooled failed;
        failed.status = FitStatus::notConverged;
        failed.k = r;
        out.rows.push_back(failed);
      } else {
        out.rows.push_back(r == 1 ? singleStudy(fit.yi[first], fit.vi[first], fit.options)
                                  : detail::pooledWithout(fit, step));
      }
    }
    return out;
  }
  for (std::size_t r = 1; r <= fit.k; ++r) {
    out.rows.push_back(pooled(refit(fit, std::span<const std::size_t>(out.order.data(), r))));
  }
  return out;
}

}  // namespace meta
