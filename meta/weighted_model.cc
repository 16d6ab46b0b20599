#include "meta/weighted_model.h"

#include <Eigen/Cholesky>
#include <cmath>
#include <limits>

namespace meta::detail {

WeightedModel::WeightedModel(std::span<const double> y, std::span<const double> vi,
                             const Eigen::MatrixXd* X)
    : y_(y), vi_(vi), X_(X) {
  double sum = 0;
  for (double value : y) sum += value;
  mean_ = y.empty() ? 0 : sum / double(y.size());
}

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
  for (std::size_t i = 0; i < k; ++i) {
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
  Projection out;
  const Eigen::MatrixXd& X = *X_;
  const Eigen::Index k = X.rows(), p = X.cols();
  const double shift = centred ? mean_ : 0;
  Eigen::MatrixXd xwx = Eigen::MatrixXd::Zero(p, p);
  Eigen::VectorXd xwy = Eigen::VectorXd::Zero(p);
  double sumW = 0, sumW2 = 0;
  for (Eigen::Index i = 0; i < k; ++i) {
    const double v = vi_[std::size_t(i)];
    const double w = unweighted ? 1 : 1 / (v + tau2);
    xwx.selfadjointView<Eigen::Lower>().rankUpdate(X.row(i).transpose(), w);
    xwy += (w * (y_[std::size_t(i)] - shift)) * X.row(i).transpose();
    sumW += w;
    sumW2 += w * w;
  }
  xwx = xwx.selfadjointView<Eigen::Lower>();
  Eigen::LLT<Eigen::MatrixXd> llt(xwx);
  if (llt.info() != Eigen::Success) return out;
  out.inverse = llt.solve(Eigen::MatrixXd::Identity(p, p));
  out.beta = llt.solve(xwy);
  const Eigen::MatrixXd L = llt.matrixL();
  out.logDet = 2 * L.diagonal().array().log().sum();
  out.sumW = sumW;
  out.sumW2 = sumW2;
  // Second pass: residuals, the hat diagonal g_ii = x_i' A x_i and the p x p
  // sums B1 = sum w^2 x x', Bv = sum v w^2 x x'.
  const Eigen::MatrixXd& A = out.inverse;
  Eigen::MatrixXd b1 = Eigen::MatrixXd::Zero(p, p), bv = Eigen::MatrixXd::Zero(p, p);
  double rss = 0, yPPy = 0, trP = 0, trPV = 0;
  double sumPP = 0, sumPPvv = 0, sumPPv = 0;
  for (Eigen::Index i = 0; i < k; ++i) {
    const double v = vi_[std::size_t(i)];
    const double w = unweighted ? 1 : 1 / (v + tau2);
    const auto x = X.row(i).transpose();
    const double r = y_[std::size_t(i)] - shift - X.row(i).dot(out.beta);
    const double g = x.dot(A * x);
    const double w2 = w * w;
    rss += w * r * r;
    yPPy += w2 * r * r;
    trP += w - w2 * g;
    trPV += v * (w - w2 * g);
    sumPP += w2 - 2 * w2 * w * g;
    sumPPvv += v * v * (w2 - 2 * w2 * w * g);
    sumPPv += v * (w2 - 2 * w2 * w * g);
    b1.selfadjointView<Eigen::Lower>().rankUpdate(x, w2);
    bv.selfadjointView<Eigen::Lower>().rankUpdate(x, v * w2);
  }
  b1 = b1.selfadjointView<Eigen::Lower>();
  bv = bv.selfadjointView<Eigen::Lower>();
  const Eigen::MatrixXd ab1 = A * b1, abv = A * bv;
  out.ok = true;
  out.rss = rss;
  out.yPPy = yPPy;
  out.trP = trP;
  out.trPV = trPV;
  out.sumPP = sumPP + (ab1 * ab1).trace();
  out.sumPPvv = sumPPvv + (abv * abv).trace();
  out.sumPPv = sumPPv + (ab1 * abv).trace();
  return out;
}

double WeightedModel::residualQ(double tau2, bool centred) const {
  const Projection projection = project(tau2, centred, Sums::scoring);
  return projection.ok ? projection.rss : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace meta::detail
