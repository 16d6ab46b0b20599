/*
 * Refits the model with sqrt(vi) as an extra last column and reads that column's test from the
 * refit; the early returns leave every number NaN.
 */
#include "meta/funnel_regression.h"

#include "meta/refit.h"

namespace meta {

RegressionTest regtest(const Fit& fit) {
  RegressionTest out;
  if (!refittable(fit) || fit.k < 3) return out;
  Eigen::Index k = fit.X.rows(), p = fit.X.cols();
  Eigen::MatrixXd X(k, p + 1);
  X.leftCols(p) = fit.X;
  for (Eigen::Index j = 0; j < k; ++j) X(j, p) = std::sqrt(fit.vi[static_cast<std::size_t>(j)]);
  Fit egger = fitModel(fit.yi, fit.vi, &X, fit.intercept, fit.options);
  if (egger.status == FitStatus::notConverged) {
    out.status = QuestionStatus::notConverged;
    return out;
  }
  // Equal vi beside an intercept make the new column redundant, and after a drop index p need not
  // be the standard error.
  if (egger.status != FitStatus::ok || egger.p != static_cast<std::size_t>(p + 1)) return out;
  out.status = QuestionStatus::ok;
  out.test = egger.test;
  out.stat = egger.zval[p];
  out.slope = egger.beta[p];
  out.pval = egger.pval[p];
  out.df = egger.df;
  // With moderators, beta[0] would also depend on where their zeros lie.
  if (p == 1 && fit.intercept) {
    out.limit = egger.beta[0];
    out.limit_lb = egger.ci_lb[0];
    out.limit_ub = egger.ci_ub[0];
  }
  return out;
}

}  // namespace meta
