// The weighted least squares behind every rma model, in O(k p^2) a step and
// without a k x k matrix: for weights w_i = 1 / (v_i + tau2) (or 1, unweighted)
// and the projection P = W - W X (X'WX)^-1 X'W, the sums that metafor reads
// from P (its trace, y'Py, y'PPy, sums of P_ij^2 a_i b_j) from the hat
// diagonal and p x p quadratic forms. The intercept-only model (no X) is one
// loop over plain sums, on y minus its mean (P takes no constant). Internal
// to meta/.
#pragma once

#include <Eigen/Core>
#include <cstddef>
#include <span>

namespace meta::detail {

struct Projection {
  bool ok = false;             // X'WX could be inverted
  Eigen::VectorXd beta;        // (X'WX)^-1 X'W y
  Eigen::MatrixXd inverse;     // (X'WX)^-1
  double logDet = 0;           // log det(X'WX)
  double sumW = 0, sumW2 = 0;  // sum w, sum w^2
  double rss = 0;              // y'Py = sum w_i r_i^2
  double yPPy = 0;             // y'PPy = sum (w_i r_i)^2
  double trP = 0;              // tr(P)
  double sumPP = 0;            // sum_ij P_ij^2
  // With the variances only (Sums::all):
  double trPV = 0;     // tr(PV), V = diag(v)
  double sumPPvv = 0;  // sum_ij P_ij^2 v_i v_j  (metafor's sum(PV * t(PV)))
  double sumPPv = 0;   // sum_ij P_ij^2 v_j      (metafor's sum(PV * P))
};

class WeightedModel {
 public:
  // X: k x p, or nullptr for the intercept alone. y and vi must outlive the model.
  WeightedModel(std::span<const double> y, std::span<const double> vi, const Eigen::MatrixXd* X);
  // With the sum of y already known (summed in order from 0, as the
  // constructor above sums it, so the same mean).
  WeightedModel(std::span<const double> y, std::span<const double> vi, const Eigen::MatrixXd* X,
                double sumY);

  std::size_t k() const { return vi_.size(); }
  std::size_t p() const { return X_ ? std::size_t(X_->cols()) : 1; }
  // The plain mean of y.
  double mean() const { return mean_; }

  enum class Sums { scoring, all };
  // The projection for weights 1 / (v_i + tau2), or for unit weights, of y
  // centred on its mean (metafor's Ymc, which its tau2 estimators use) or of y
  // as it is. Sums::scoring leaves out the sums with the variances.
  Projection project(double tau2, bool centred, Sums sums = Sums::all,
                     bool unweighted = false) const;
  // Only y'Py for the weights 1 / (v_i + tau2) (the Q-profile and PM's root).
  double residualQ(double tau2, bool centred) const;

 private:
  Projection general(double tau2, bool centred, bool withVariances, bool unweighted) const;

  std::span<const double> y_, vi_;
  const Eigen::MatrixXd* X_;
  double mean_ = 0;
};

}  // namespace meta::detail
