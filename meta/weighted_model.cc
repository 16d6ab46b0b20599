#include "meta/weighted_model.h"

#include <Eigen/Cholesky>
#include <cmath>
#include <limits>
#include <vector>

namespace meta::detail {

WeightedModel::WeightedModel(std::span<const double> y, std::span<const double> vi,
                             const Eigen::MatrixXd* X)
    : y_(y), vi_(vi), X_(X) {
  double sum = 0;
  for (double value : y) sum += value;
  mean_ = y.empty() ? 0 : sum / double(y.size());
}

WeightedModel::WeightedModel(std::span<const double> y, std::span<const double> vi,
                             const Eigen::MatrixXd* X, double sumY)
    : y_(y), vi_(vi), X_(X), mean_(y.empty() ? 0 : sumY / double(y.size())) {}

namespace {

// One pass: with d_i = y_i - mean, the weighted sums give the weighted mean of
// d and the residual sums by expansion, which centring keeps free of
// cancellation; g_ij = 1 / sum w for every i, j.
template <bool withVariances>
Projection interceptOnly(std::span<const double> y, std::span<const double> vi, double center,
                         double tau2, bool unweighted, bool centred) {
  Projection out;
  const std::size_t k = vi.size();
  double sumW = 0, sumW2 = 0, sumW3 = 0, sumWd = 0, sumWdd = 0, sumW2d = 0, sumW2dd = 0;
  double sumVW = 0, sumVW2 = 0, sumVW3 = 0, sumVVW2 = 0, sumVVW3 = 0;
  if (unweighted) {
    // With w = 1 each product by a power of w is its other factor exactly,
    // so the sums fall into five, each added in the same order as below:
    // the same bits in a third of the work.
    double count = 0, sumD = 0, sumDD = 0, sumV = 0, sumVV = 0;
    for (std::size_t i = 0; i < k; ++i) {
      const double d = y[i] - center;
      count += 1;
      sumD += d;
      sumDD += d * d;
      if constexpr (withVariances) {
        sumV += vi[i];
        sumVV += vi[i] * vi[i];
      }
    }
    sumW = sumW2 = sumW3 = count;
    sumWd = sumW2d = sumD;
    sumWdd = sumW2dd = sumDD;
    sumVW = sumVW2 = sumVW3 = sumV;
    sumVVW2 = sumVVW3 = sumVV;
  }
  for (std::size_t i = 0; !unweighted && i < k; ++i) {
    const double v = vi[i];
    const double w = unweighted ? 1 : 1 / (v + tau2);
    const double w2 = w * w;
    const double d = y[i] - center;
    sumW += w;
    sumW2 += w2;
    sumW3 += w2 * w;
    sumWd += w * d;
    sumWdd += w * d * d;
    sumW2d += w2 * d;
    sumW2dd += w2 * d * d;
    if constexpr (withVariances) {
      sumVW += v * w;
      sumVW2 += v * w2;
      sumVW3 += v * w2 * w;
      sumVVW2 += v * v * w2;
      sumVVW3 += v * v * w2 * w;
    }
  }
  if (!(sumW > 0) || !std::isfinite(sumW)) return out;
  const double mu = sumWd / sumW;
  const double g = 1 / sumW;
  out.ok = true;
  out.beta = Eigen::VectorXd::Constant(1, centred ? mu : mu + center);
  out.inverse = Eigen::MatrixXd::Constant(1, 1, g);
  out.logDet = std::log(sumW);
  out.sumW = sumW;
  out.sumW2 = sumW2;
  out.rss = std::max(0.0, sumWdd - mu * sumWd);
  out.yPPy = std::max(0.0, sumW2dd - 2 * mu * sumW2d + mu * mu * sumW2);
  out.trP = sumW - sumW2 * g;
  // sum_ij P_ij^2 a_i b_j = sum a b w^2 - 2 g sum a b w^3 + g^2 (sum a w^2)(sum b w^2)
  out.sumPP = sumW2 - 2 * g * sumW3 + g * g * sumW2 * sumW2;
  if constexpr (withVariances) {
    out.trPV = sumVW - sumVW2 * g;
    out.sumPPvv = sumVVW2 - 2 * g * sumVVW3 + g * g * sumVW2 * sumVW2;
    out.sumPPv = sumVW2 - 2 * g * sumVW3 + g * g * sumW2 * sumVW2;
  }
  return out;
}

}  // namespace

Projection WeightedModel::project(double tau2, bool centred, Sums sums, bool unweighted) const {
  if (X_ == nullptr) {
    return sums == Sums::all ? interceptOnly<true>(y_, vi_, mean_, tau2, unweighted, centred)
                             : interceptOnly<false>(y_, vi_, mean_, tau2, unweighted, centred);
  }
  return general(tau2, centred, sums == Sums::all, unweighted);
}

// The moderators' model: plain loops over each study's row of X (its p
// values, column-major at stride k) into p x p sums, the lower triangles
// only; Eigen for the p x p algebra.
Projection WeightedModel::general(double tau2, bool centred, bool withVariances,
                                  bool unweighted) const {
  Projection out;
  const Eigen::MatrixXd& X = *X_;
  const std::size_t k = std::size_t(X.rows()), p = std::size_t(X.cols());
  const double* const x = X.data();
  const double shift = centred ? mean_ : 0;
  Eigen::MatrixXd xwx = Eigen::MatrixXd::Zero(Eigen::Index(p), Eigen::Index(p));
  Eigen::VectorXd xwy = Eigen::VectorXd::Zero(Eigen::Index(p));
  std::vector<double> row(p);
  double sumW = 0, sumW2 = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const double w = unweighted ? 1 : 1 / (vi_[i] + tau2);
    const double wy = w * (y_[i] - shift);
    for (std::size_t a = 0; a < p; ++a) row[a] = x[i + a * k];
    for (std::size_t a = 0; a < p; ++a) {
      const double wx = w * row[a];
      xwy[Eigen::Index(a)] += wy * row[a];
      for (std::size_t b = 0; b <= a; ++b) xwx(Eigen::Index(a), Eigen::Index(b)) += wx * row[b];
    }
    sumW += w;
    sumW2 += w * w;
  }
  xwx = xwx.selfadjointView<Eigen::Lower>();
  Eigen::LLT<Eigen::MatrixXd> llt(xwx);
  if (llt.info() != Eigen::Success) return out;
  out.inverse = llt.solve(Eigen::MatrixXd::Identity(Eigen::Index(p), Eigen::Index(p)));
  out.beta = llt.solve(xwy);
  const Eigen::MatrixXd L = llt.matrixL();
  out.logDet = 2 * L.diagonal().array().log().sum();
  out.sumW = sumW;
  out.sumW2 = sumW2;
  // Second pass: residuals, the hat diagonal g_ii = x_i' A x_i and the p x p
  // sums B1 = sum w^2 x x', Bv = sum v w^2 x x'.
  const Eigen::MatrixXd& A = out.inverse;
  Eigen::MatrixXd b1 = Eigen::MatrixXd::Zero(Eigen::Index(p), Eigen::Index(p));
  Eigen::MatrixXd bv = Eigen::MatrixXd::Zero(Eigen::Index(p), Eigen::Index(p));
  double rss = 0, yPPy = 0, trP = 0, trPV = 0;
  double sumPP = 0, sumPPvv = 0, sumPPv = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const double v = vi_[i];
    const double w = unweighted ? 1 : 1 / (v + tau2);
    const double w2 = w * w;
    for (std::size_t a = 0; a < p; ++a) row[a] = x[i + a * k];
    double fitted = 0, g = 0;
    for (std::size_t a = 0; a < p; ++a) {
      fitted += row[a] * out.beta[Eigen::Index(a)];
      double inner = 0;
      for (std::size_t b = 0; b < a; ++b) inner += A(Eigen::Index(a), Eigen::Index(b)) * row[b];
      g += row[a] * (2 * inner + A(Eigen::Index(a), Eigen::Index(a)) * row[a]);
      for (std::size_t b = 0; b <= a; ++b) {
        const double product = row[a] * row[b];
        b1(Eigen::Index(a), Eigen::Index(b)) += w2 * product;
        if (withVariances) bv(Eigen::Index(a), Eigen::Index(b)) += v * w2 * product;
      }
    }
    const double r = y_[i] - shift - fitted;
    rss += w * r * r;
    yPPy += w2 * r * r;
    trP += w - w2 * g;
    sumPP += w2 - 2 * w2 * w * g;
    if (withVariances) {
      trPV += v * (w - w2 * g);
      sumPPvv += v * v * (w2 - 2 * w2 * w * g);
      sumPPv += v * (w2 - 2 * w2 * w * g);
    }
  }
  b1 = b1.selfadjointView<Eigen::Lower>();
  const Eigen::MatrixXd ab1 = A * b1;
  out.ok = true;
  out.rss = rss;
  out.yPPy = yPPy;
  out.trP = trP;
  out.sumPP = sumPP + (ab1 * ab1).trace();
  if (withVariances) {
    bv = bv.selfadjointView<Eigen::Lower>();
    const Eigen::MatrixXd abv = A * bv;
    out.trPV = trPV;
    out.sumPPvv = sumPPvv + (abv * abv).trace();
    out.sumPPv = sumPPv + (ab1 * abv).trace();
  }
  return out;
}

double WeightedModel::residualQ(double tau2, bool centred) const {
  const Projection projection = project(tau2, centred, Sums::scoring);
  return projection.ok ? projection.rss : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace meta::detail
