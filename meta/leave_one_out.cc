/*
 * Builds one pooled result for each study left out. leaveOneOut() tries the closed deletion sums
 * first, then the scoring sums, and falls back on complete refits. The first two routes meet in
 * pooledWithout(), which derives the interval, test and heterogeneity values from a few sums,
 * while the last goes through pooled().
 */
#include "meta/leave_one_out.h"

#include <limits>
#include <numeric>

#include "meta/deletion.h"
#include "meta/distributions.h"
#include "meta/scoring_deletion.h"

namespace meta {

std::string_view name(QuestionStatus status) {
  switch (status) {
    case QuestionStatus::ok:
      return "ok";
    case QuestionStatus::notAvailable:
      return "not available";
    case QuestionStatus::notConverged:
      return "not converged";
  }
  return "?";
}

namespace detail {

Pooled pooledWithout(const Fit& fit, const Deleted& deleted) {
  Pooled row;
  row.status = FitStatus::ok;
  row.k = deleted.k;
  row.test = fit.test;
  double df = static_cast<double>(deleted.k) - 1;
  double variance = 1 / deleted.weightSum;
  if (fit.test == Test::t) {
    row.df = df;
    // The t test scales the variance by the weighted residual mean square: weightSum 4,
    // residualSquares 6 and df 3 give 0.25 * 2 = 0.5. row.df is set for this test only, and
    // criticalValue() reads it below.
    variance *= deleted.residualSquares / df;
  }
  row.estimate = deleted.estimate;
  row.se = std::sqrt(variance);
  row.stat = quotient(row.estimate, row.se);
  row.pval = fit.test == Test::t ? studentTTwoSidedP(row.stat, df) : normalTwoSidedP(row.stat);
  double crit = criticalValue(fit.options.level, row.df);
  row.ci_lb = row.estimate - crit * row.se;
  row.ci_ub = row.estimate + crit * row.se;
  // With tau2 0 the prediction interval equals the confidence interval.
  double spread = crit * std::sqrt(variance + deleted.tau2);
  row.pi_lb = row.estimate - spread;
  row.pi_ub = row.estimate + spread;
  row.tau2 = deleted.tau2;
  row.QE = deleted.QE;
  row.QE_p = chiSquaredUpperP(deleted.QE, df);
  if (fit.method == Method::FE) {
    // max(0, -1/0) in R: 0 when Q is 0.
    row.I2 = deleted.QE > 0 ? std::max(0.0, 100 * (deleted.QE - df) / deleted.QE) : 0;
    row.H2 = deleted.QE / df;
  } else {
    // The share of tau2 in the total variance: tau2 1 and vt 3 give I2 = 25 and H2 = 4/3.
    row.I2 = 100 * deleted.tau2 / (deleted.vt + deleted.tau2);
    row.H2 = deleted.tau2 / deleted.vt + 1;
  }
  return row;
}

}  // namespace detail

LeaveOneOut leaveOneOut(const Fit& fit) {
  LeaveOneOut out;
  // Testing p alone would admit a single moderator without an intercept.
  if (!refittable(fit) || fit.p != 1 || !fit.intercept || fit.k < 2) return out;
  out.status = QuestionStatus::ok;
  out.rows.resize(fit.k);
  if (detail::DeletionSums::applies(fit)) {
    detail::DeletionSums sums(fit);
    for (std::size_t i = 0; i < fit.k; ++i) {
      out.rows[i] = detail::pooledWithout(fit, sums.without(i));
    }
    return out;
  }
  if (detail::ScoringDeletion::applies(fit)) {
    detail::ScoringDeletion sums(fit);
    for (std::size_t i = 0; i < fit.k; ++i) {
      detail::Deleted deleted;
      if (sums.without(i, deleted)) {
        out.rows[i] = detail::pooledWithout(fit, deleted);
      } else {
        // One failed deletion marks its own row; the overall status stays ok and the other rows
        // stand.
        out.rows[i].status = FitStatus::notConverged;
        out.rows[i].k = fit.k - 1;
      }
    }
    return out;
  }
  std::vector<std::size_t> rows(fit.k - 1);
  for (std::size_t i = 0; i < fit.k; ++i) {
    // The studies but i, in their order.
    std::iota(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i), std::size_t{0});
    std::iota(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.end(), i + 1);
    out.rows[i] = pooled(refit(fit, rows));
  }
  return out;
}

}  // namespace meta
