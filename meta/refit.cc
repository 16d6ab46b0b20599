/*
 * Rebuilds a fit on a chosen subset of its studies and flattens a fit into one row of results. A
 * caller checks refittable, calls refit with the rows to keep, and passes the new fit to pooled,
 * which hands a lone study to singleStudy.
 */
#include "meta/refit.h"

#include <limits>
#include <vector>

#include "meta/distributions.h"
#include "meta/nan.h"

namespace meta {

bool refittable(const Fit& fit) {
  return fit.ok() && fit.method != Method::MH && fit.method != Method::PETO &&
         fit.yi.size() == fit.k && fit.vi.size() == fit.k &&
         static_cast<std::size_t>(fit.X.rows()) == fit.k;
}

Fit refit(const Fit& fit, std::span<const std::size_t> rows) {
  std::vector<double> yi(rows.size()), vi(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    yi[r] = fit.yi[rows[r]];
    vi[r] = fit.vi[rows[r]];
  }
  // The intercept-only model takes fitModel's own path, without a design.
  if (fit.p == 1 && fit.intercept) return fitModel(yi, vi, nullptr, fit.options);
  Eigen::MatrixXd X(static_cast<Eigen::Index>(rows.size()), fit.X.cols());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    X.row(static_cast<Eigen::Index>(r)) = fit.X.row(static_cast<Eigen::Index>(rows[r]));
  }
  return fitModel(yi, vi, &X, fit.intercept, fit.options);
}

double quotient(double a, double b) {
  if (b != 0) return a / b;
  // Only b == 0 gets here, of either sign: 2 / 0 gives +infinity, -2 / 0 gives -infinity, and 0 /
  // 0 gives NaN.
  if (a == 0 || std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  return std::signbit(a) != std::signbit(b) ? -std::numeric_limits<double>::infinity()
                                            : std::numeric_limits<double>::infinity();
}

bool positiveVariances(std::span<const double> vi) {
  for (double v : vi) {
    // Written as a negation so that a NaN variance fails too; an empty list passes.
    if (!(v > 0)) return false;
  }
  return true;
}

Pooled singleStudy(double yi, double vi, const FitOptions& options) {
  Pooled row;
  // A variance of 0 is accepted here, unlike in positiveVariances: se is then 0 and quotient makes
  // the statistic infinite, or NaN for yi = 0.
  row.status = std::isfinite(yi) && std::isfinite(vi) && vi >= 0 ? FitStatus::ok
                                                                 : FitStatus::invalidVariance;
  if (row.status != FitStatus::ok) return row;
  row.k = 1;
  row.test = Test::z;
  row.estimate = yi;
  row.se = std::sqrt(vi);
  row.stat = quotient(yi, row.se);
  row.pval = normalTwoSidedP(row.stat);
  double crit = criticalValue(options.level, kNaN);
  row.ci_lb = yi - crit * row.se;
  row.ci_ub = yi + crit * row.se;
  // With tau2 at 0 the prediction interval has nothing to add to the confidence interval.
  row.pi_lb = row.ci_lb;
  row.pi_ub = row.ci_ub;
  row.tau2 = 0;
  row.I2 = 0;
  row.H2 = 1;
  row.QE = 0;
  row.QE_p = 1;
  return row;
}

Pooled pooled(const Fit& fit) {
  // Tested before the status, so one study gets its row even when its fit failed.
  if (fit.k == 1 && fit.yi.size() == 1 && fit.vi.size() == 1) {
    return singleStudy(fit.yi[0], fit.vi[0], fit.options);
  }
  Pooled row;
  row.status = fit.status;
  row.k = fit.k;
  // A failed fit still reports its status and k; the statistics keep their NaN.
  if (!fit.ok() || fit.beta.size() == 0) return row;
  row.test = fit.test;
  row.df = fit.df;
  row.estimate = fit.beta[0];
  row.se = fit.se[0];
  row.stat = fit.zval[0];
  row.pval = fit.pval[0];
  row.ci_lb = fit.ci_lb[0];
  row.ci_ub = fit.ci_ub[0];
  row.tau2 = fit.tau2;
  row.I2 = fit.I2;
  row.H2 = fit.H2;
  row.QE = fit.QE;
  row.QE_p = fit.QE_p;
  Prediction prediction = predict(fit);
  row.pi_lb = prediction.pi_lb;
  row.pi_ub = prediction.pi_ub;
  return row;
}

}  // namespace meta
