/*
 * Compares a full fit with the fits that leave out one study each, and turns the differences into
 * per-study diagnostics. influence() takes hat values and weights from the full data once, then
 * loops over the studies. Each deletion reaches it as a Refitted, filled from closed sums, from
 * scoring sums or by a complete refit, and the formulas after that branch read nothing else about
 * the deletion. An empty beta in that struct is the signal that the deletion gave no result.
 */
#include "meta/influence.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <limits>
#include <numeric>
#include <optional>

#include "meta/deletion.h"
#include "meta/distributions.h"
#include "meta/nan.h"
#include "meta/refit.h"
#include "meta/scoring_deletion.h"

namespace meta {
namespace {

// What one deletion gives: the refit's tau2, Q, coefficients and their
// covariance, the Knapp-Hartung scale s2w (1 for z), and the covariance of the
// full data's coefficients weighted with the refit's tau2.
struct Refitted {
  double tau2 = kNaN, QE = kNaN, s2w = kNaN;
  Eigen::VectorXd beta;
  Eigen::MatrixXd vb, vbAll;
};

// Sums one rank-one update per row of X, weighted 1 / (vi + tau2), and inverts the total. For an
// intercept alone with variances 1 and 1 and tau2 0 the sum is 2 and the result 0.5.
Eigen::MatrixXd inverseCross(const Eigen::MatrixXd& X, const std::vector<double>& vi, double tau2) {
  Eigen::Index p = X.cols();
  Eigen::MatrixXd cross = Eigen::MatrixXd::Zero(p, p);
  for (Eigen::Index j = 0; j < X.rows(); ++j) {
    cross.selfadjointView<Eigen::Lower>().rankUpdate(X.row(j).transpose(),
                                                     1 / (vi[static_cast<std::size_t>(j)] + tau2));
  }
  // The updates wrote the lower triangle only; inverse() reads the whole matrix, so it is mirrored
  // first.
  cross = cross.selfadjointView<Eigen::Lower>();
  return cross.inverse();
}

// rows is the caller's buffer of k - 1 entries, overwritten on each call: with k = 4 and i = 1 it
// becomes 0, 2, 3.
Refitted refitWithout(const Fit& fit, std::size_t i, std::vector<std::size_t>& rows) {
  std::iota(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i), std::size_t{0});
  std::iota(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.end(), i + 1);
  Refitted out;
  if (rows.size() == 1 && fit.p == 1) {
    // One study left: its own estimate, tau2 0 and Q 0 on a z test, as metafor.
    const std::size_t j = rows[0];
    out.tau2 = 0;
    out.QE = 0;
    out.s2w = 1;
    out.beta = Eigen::VectorXd::Constant(1, fit.yi[j]);
    out.vb = Eigen::MatrixXd::Constant(1, 1, fit.vi[j]);
    out.vbAll = inverseCross(fit.X, fit.vi, 0);
    return out;
  }
  Fit res = refit(fit, rows);
  if (res.status != FitStatus::ok) return out;  // failed, or a coefficient not estimable
  out.tau2 = res.tau2;
  out.QE = res.QE;
  out.beta = res.beta;
  out.vb = res.vb;
  out.s2w = 1;
  if (fit.test == Test::t) {
    double squares = 0;
    for (std::size_t j : rows) {
      double e = fit.yi[j] - fit.X.row(static_cast<Eigen::Index>(j)).dot(res.beta);
      squares += e * e / (fit.vi[j] + res.tau2);
    }
    out.s2w = quotient(squares, static_cast<double>(res.k - res.p));
  }
  // All k studies enter here, the deleted one too; only tau2 comes from the refit.
  out.vbAll = inverseCross(fit.X, fit.vi, res.tau2);
  return out;
}

Refitted fromSums(const Fit& fit, const detail::Deleted& deleted) {
  Refitted out;
  out.tau2 = deleted.tau2;
  out.QE = deleted.QE;
  out.beta = Eigen::VectorXd::Constant(1, deleted.estimate);
  out.s2w =
      fit.test == Test::t ? deleted.residualSquares / (static_cast<double>(deleted.k) - 1) : 1;
  // vb already carries s2w and vbAll does not, which is why influence() multiplies vbAll by s2w
  // but uses vb as it is.
  out.vb = Eigen::MatrixXd::Constant(1, 1, out.s2w / deleted.weightSum);
  out.vbAll = Eigen::MatrixXd::Constant(1, 1, 1 / deleted.allWeightSum);
  return out;
}

}  // namespace

Influence influence(const Fit& fit) {
  Influence out;
  // k > p keeps the division by k - p in the dffits limit valid, and k >= 2 leaves at least one
  // study after a deletion.
  if (!refittable(fit) || fit.k < 2 || fit.k <= fit.p || fit.beta.size() == 0) return out;
  for (double v : fit.vi) {
    // Written as a negation so that a NaN variance is refused too.
    if (!(v + fit.tau2 > 0)) return out;  // a weight without bound
  }
  out.status = QuestionStatus::ok;
  std::size_t k = fit.k, p = fit.p;
  auto P = static_cast<Eigen::Index>(p);
  out.rows.resize(k);
  out.dfbetas = Eigen::MatrixXd::Constant(static_cast<Eigen::Index>(k), P, kNaN);

  // Cook's distance and the covariance ratio take every coefficient (as
  // metafor's influence() by default).
  Eigen::Index first = 0, m = P;
  Eigen::MatrixXd vbTested = fit.vb.block(first, first, m, m);
  double detFull = vbTested.determinant();
  // A singular or NaN covariance ends here with status ok and all row values still NaN.
  if (!(detFull > 0)) return out;
  Eigen::MatrixXd svb = vbTested.inverse();

  // Hat values and weights of the full fit.
  Eigen::MatrixXd unscaled = inverseCross(fit.X, fit.vi, fit.tau2);
  double weightTotal = 0;
  for (std::size_t j = 0; j < k; ++j) weightTotal += 1 / (fit.vi[j] + fit.tau2);
  for (std::size_t j = 0; j < k; ++j) {
    auto row = fit.X.row(static_cast<Eigen::Index>(j));
    double w = 1 / (fit.vi[j] + fit.tau2);
    double h = w * row.dot(unscaled * row.transpose());
    // Rounding can leave a leverage of 1 slightly off, so values within 10 epsilon of it, or above
    // it, become exactly 1.
    if (h > 1 - 10 * std::numeric_limits<double>::epsilon()) h = 1;
    out.rows[j].hat = h;
    // Variances 1 and 3 with tau2 0 give w = 1 and 1/3, hence weights of 75 and 25 percent.
    out.rows[j].weight = 100 * w / weightTotal;
  }

  const bool sums = detail::DeletionSums::applies(fit);
  const bool scoring = !sums && detail::ScoringDeletion::applies(fit);
  std::optional<detail::DeletionSums> deletion;
  std::optional<detail::ScoringDeletion> scoringDeletion;
  // Built once before the loop, so that the work on the full data is shared by all k deletions.
  if (sums) deletion.emplace(fit);
  if (scoring) scoringDeletion.emplace(fit);
  std::vector<std::size_t> rows(k - 1);
  double dffitsLimit = 3 * std::sqrt(static_cast<double>(p) / static_cast<double>(k - p));
  for (std::size_t i = 0; i < k; ++i) {
    InfluenceRow& row = out.rows[i];
    Refitted res;
    if (sums) {
      res = fromSums(fit, deletion->without(i));
    } else if (scoring) {
      detail::Deleted deleted;
      if (scoringDeletion->without(i, deleted)) res = fromSums(fit, deleted);
    } else {
      res = refitWithout(fit, i, rows);
    }
    // Without a refit the leverage, which needs the full fit only, is the one criterion left to
    // flag the study.
    if (res.beta.size() == 0) {
      row.influential = row.hat > 3 * static_cast<double>(p) / static_cast<double>(k);
      continue;
    }
    auto x = fit.X.row(static_cast<Eigen::Index>(i));
    double full = x.dot(fit.beta);
    double delpred = x.dot(res.beta);
    // Variance of the prediction for study i by a model that has not seen it; rstudent adds the
    // study's own variance to it.
    double vdelpred = x.dot(res.vb * x.transpose());
    row.tau2_del = res.tau2;
    row.QE_del = res.QE;
    row.dffits = quotient(full - delpred, std::sqrt(res.s2w * row.hat * (res.tau2 + fit.vi[i])));
    Eigen::VectorXd change = fit.beta - res.beta;
    bool dfbetaLarge = false;
    for (Eigen::Index c = 0; c < P; ++c) {
      double d = quotient(change[c], std::sqrt(res.s2w * res.vbAll(c, c)));
      out.dfbetas(static_cast<Eigen::Index>(i), c) = d;
      dfbetaLarge = dfbetaLarge || std::abs(d) > 1;
    }
    Eigen::VectorXd tested = change.segment(first, m);
    row.cook_d = tested.dot(svb * tested);
    row.cov_r = quotient(res.vb.block(first, first, m, m).determinant(), detFull);
    double resid = fit.yi[i] - delpred;
    // A residual of pure rounding noise would be blown up by a tiny standard error, so it counts
    // as 0.
    if (std::abs(resid) < 100 * std::numeric_limits<double>::epsilon()) resid = 0;
    row.rstudent = quotient(resid, std::sqrt(fit.vi[i] * res.s2w + vdelpred + res.tau2 * res.s2w));
    // A NaN dffits or dfbeta compares false and so does not flag a study. With p = 1 and k = 10
    // the dffits limit is 3 * sqrt(1/9) = 1 and the hat limit 0.3.
    row.influential = std::abs(row.dffits) > dffitsLimit ||
                      1 - chiSquaredUpperP(row.cook_d, static_cast<double>(m)) > 0.5 ||
                      row.hat > 3 * static_cast<double>(p) / static_cast<double>(k) || dfbetaLarge;
  }
  return out;
}

}  // namespace meta
