#include "meta/weighted_model.h"

#include <Eigen/Cholesky>
#include <algorithm>
#include <cmath>
#include <limits>

namespace meta::detail {

WeightedModel::WeightedModel(std::span<const double> vi, const Eigen::MatrixXd* X)
    : vi_(vi), X_(X) {}

namespace {

Projection interceptOnly(std::span<const double> vi, std::span<const double> y, double tau2,
                         bool unweighted) {
  Projection out;
  const std::size_t k = vi.size();
  double sumW = 0, sumW2 = 0, sumW3 = 0, sumWy = 0;
  double sumVW2 = 0, sumVW3 = 0, sumVVW2 = 0, sumVVW3 = 0, sumVW = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const double v = vi[i];
    const double w = unweighted ? 1 : 1 / (v + tau2);
    const double w2 = w * w;
    sumW += w;
    sumW2 += w2;
    sumW3 += w2 * w;
    sumWy += w * y[i];
    sumVW += v * w;
    sumVW2 += v * w2;
    sumVW3 += v * w2 * w;
    sumVVW2 += v * v * w2;
    sumVVW3 += v * v * w2 * w;
  }
  if (!(sumW > 0) || !std::isfinite(sumW)) return out;
  const double mean = sumWy / sumW;
  double rss = 0, yPPy = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const double w = unweighted ? 1 : 1 / (vi[i] + tau2);
    const double r = y[i] - mean;
    rss += w * r * r;
    yPPy += w * w * r * r;
  }
  out.ok = true;
  out.beta = Eigen::VectorXd::Constant(1, mean);
  out.inverse = Eigen::MatrixXd::Constant(1, 1, 1 / sumW);
  out.logDet = std::log(sumW);
  out.sumW = sumW;
  out.sumW2 = sumW2;
  out.rss = rss;
  out.yPPy = yPPy;
  // g_ij = 1 / sumW for every i, j.
  const double g = 1 / sumW;
  out.trP = sumW - sumW2 * g;
  out.trPV = sumVW - sumVW2 * g;
  // sum_ij P_ij^2 a_i b_j = sum a b w^2 - 2 g sum a b w^3 + g^2 (sum a w^2)(sum b w^2)
  out.sumPP = sumW2 - 2 * g * sumW3 + g * g * sumW2 * sumW2;
  out.sumPPvv = sumVVW2 - 2 * g * sumVVW3 + g * g * sumVW2 * sumVW2;
  out.sumPPv = sumVW2 - 2 * g * sumVW3 + g * g * sumW2 * sumVW2;
  return out;
}

}  // namespace

Projection WeightedModel::project(std::span<const double> y, double tau2, bool unweighted) const {
  if (X_ == nullptr) return interceptOnly(vi_, y, tau2, unweighted);
  Projection out;
  const Eigen::MatrixXd& X = *X_;
  const Eigen::Index k = X.rows(), p = X.cols();
  Eigen::MatrixXd xwx = Eigen::MatrixXd::Zero(p, p);
  Eigen::VectorXd xwy = Eigen::VectorXd::Zero(p);
  double sumW = 0, sumW2 = 0;
  for (Eigen::Index i = 0; i < k; ++i) {
    const double v = vi_[std::size_t(i)];
    const double w = unweighted ? 1 : 1 / (v + tau2);
    xwx.selfadjointView<Eigen::Lower>().rankUpdate(X.row(i).transpose(), w);
    xwy += (w * y[std::size_t(i)]) * X.row(i).transpose();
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
    const double r = y[std::size_t(i)] - X.row(i).dot(out.beta);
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

double WeightedModel::residualQ(std::span<const double> y, double tau2) const {
  if (X_ == nullptr) {
    // One pass: sum w d^2 - (sum w d)^2 / sum w with d = y - c, c one of
    // the values (the middle one), so that the difference loses no digits
    // to the size of the values themselves.
    const std::size_t k = vi_.size();
    if (k == 0) return 0;
    const double c = y[k / 2];
    double sumW = 0, sumWd = 0, sumWdd = 0;
    for (std::size_t i = 0; i < k; ++i) {
      const double w = 1 / (vi_[i] + tau2);
      const double d = y[i] - c;
      sumW += w;
      sumWd += w * d;
      sumWdd += w * d * d;
    }
    return std::max(0.0, sumWdd - sumWd * sumWd / sumW);
  }
  const Projection projection = project(y, tau2);
  return projection.ok ? projection.rss : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace meta::detail
