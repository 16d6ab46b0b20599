/*
 * Fits common-effect, random-effects and meta-regression models by inverse-variance weighting.
 * fitModel validates the input, drops aliased columns, has estimateTau2 find the between-study
 * variance, solves for the coefficients with weights 1 / (vi + tau2), and then derives tests,
 * heterogeneity and R2. The order matters: the covariance and df must be final before setTests,
 * and Q is taken at tau2 = 0 whatever the method. Projections computed while estimating tau2 are
 * handed on so that they are not computed twice. interceptEstimate repeats the same steps for the
 * pooled estimate alone.
 */
#include "meta/fit.h"

#include <Eigen/Cholesky>
#include <algorithm>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include "meta/distributions.h"
#include "meta/fit_internal.h"
#include "meta/weighted_model.h"

namespace meta {

std::string_view name(FitStatus status) {
  switch (status) {
    case FitStatus::ok:
      return "ok";
    case FitStatus::tooFewStudies:
      return "tooFewStudies";
    case FitStatus::notConverged:
      return "notConverged";
    case FitStatus::rankDeficient:
      return "rankDeficient";
    case FitStatus::invalidVariance:
      return "invalidVariance";
    case FitStatus::invalidData:
      return "invalidData";
  }
  return "invalidData";
}

namespace detail {

// Accepts a percentage, a confidence level or an alpha: 95, 0.95 and 0.05 all give 0.05. A level
// of 0 gives alpha 1, so the critical value is 0 and the interval shrinks to the estimate.
double alphaOf(double level) {
  if (level == 0) return 1;
  if (level >= 1) return (100 - level) / 100;
  if (level > 0.5) return 1 - level;
  return level;
}

// A NaN df selects the normal distribution; a df of 0 or less has no t distribution and gives NaN,
// and so NaN limits.
double critical(double alpha, double df) {
  if (std::isnan(df)) return normalQuantile(1 - alpha / 2);
  return df > 0 ? studentTQuantile(1 - alpha / 2, df) : kNaN;
}

// Reads beta, se, df, test and options.level, so all of them must be set first. The limits follow
// df while the p-values follow test, so those two have to agree.
void setTests(Fit& fit) {
  const Eigen::Index p = fit.beta.size();
  const double alpha = alphaOf(fit.options.level);
  const double crit = critical(alpha, fit.df);
  fit.zval.resize(p);
  fit.pval.resize(p);
  fit.ci_lb.resize(p);
  fit.ci_ub.resize(p);
  for (Eigen::Index j = 0; j < p; ++j) {
    // A zero SE (Knapp-Hartung on identical effects) gives an infinite z, as in
    // R, without a division by zero.
    const double se = fit.se[j], beta = fit.beta[j];
    // With a zero SE the sign of beta sets the sign of the infinity; 0 / 0 stays undefined.
    fit.zval[j] = se != 0     ? beta / se
                  : beta == 0 ? kNaN
                              : std::copysign(std::numeric_limits<double>::infinity(), beta);
    fit.pval[j] =
        fit.test == Test::t ? studentTTwoSidedP(fit.zval[j], fit.df) : normalTwoSidedP(fit.zval[j]);
    fit.ci_lb[j] = fit.beta[j] - crit * fit.se[j];
    fit.ci_ub[j] = fit.beta[j] + crit * fit.se[j];
  }
}

}  // namespace detail

namespace {

using detail::Projection;
using detail::WeightedModel;

// Used as the least gain in log-likelihood that lets tau2 = 0 replace the estimate.
constexpr double kTolerance = 1.220703125e-4;  // .Machine$double.eps^0.25, metafor's tol

// The columns of X that lm() would leave out as aliased: in order, each column
// whose part orthogonal to the columns kept before it is below 1e-7 of its norm.
std::vector<std::size_t> redundantColumns(const Eigen::MatrixXd& X) {
  // Filled in ascending order, which fitModel relies on when it looks at the first entry to see
  // whether column 0 was dropped.
  std::vector<std::size_t> dropped;
  Eigen::MatrixXd basis(X.rows(), 0);
  for (Eigen::Index j = 0; j < X.cols(); ++j) {
    Eigen::VectorXd column = X.col(j);
    const double norm = column.norm();
    // The second pass removes what rounding left of the earlier directions after the first.
    for (int pass = 0; pass < 2; ++pass) {
      for (Eigen::Index q = 0; q < basis.cols(); ++q) {
        column -= basis.col(q).dot(column) * basis.col(q);
      }
    }
    const double rest = column.norm();
    if (!(norm > 0) || rest <= 1e-7 * norm) {
      dropped.push_back(std::size_t(j));
      continue;
    }
    // Only kept columns join the basis, scaled to length 1 so that the dot products above are
    // projections.
    basis.conservativeResize(Eigen::NoChange, basis.cols() + 1);
    basis.col(basis.cols() - 1) = column / rest;
  }
  return dropped;
}

// Takes its own copy because nth_element reorders the values.
double median(std::vector<double> values) {
  const std::size_t n = values.size();
  if (n == 0) return kNaN;
  auto middle = values.begin() + std::ptrdiff_t(n / 2);
  std::nth_element(values.begin(), middle, values.end());
  const double upper = *middle;
  if (n % 2 == 1) return upper;
  // After nth_element nothing before the middle exceeds it, so the largest there is the lower
  // middle value: 4, 1, 3, 2 gives 3 and 2, hence 2.5.
  const double lower = *std::max_element(values.begin(), middle);
  return (lower + upper) / 2;
}

// R's mad(): 1.4826 times the median absolute deviation from the median.
double mad(std::span<const double> values) {
  // For 1, 2, 3, 4, 100 the median is 3, the deviations are 2, 1, 0, 1, 97 with median 1, and the
  // result is 1.4826; the outlier has no pull.
  std::vector<double> copy(values.begin(), values.end());
  const double center = median(copy);
  for (double& value : copy) value = std::fabs(value - center);
  return 1.4826 * median(std::move(copy));
}

// When converged is false the callers report notConverged and do not use tau2.
struct Tau2Estimate {
  bool converged = true;
  double tau2 = 0, se = kNaN;
  int iterations = 0;
  // The projections of the centred effects at the estimate and at tau2 = 0
  // when the estimator computed them (the fit reuses them).
  std::optional<Projection> atEstimate, atZero;
};

// A root of f on [lower, upper] with f(lower) and f(upper) of opposite signs,
// to full double precision (Boost's TOMS 748).
template <class F>
std::optional<double> findRoot(F f, double lower, double upper, double fLower, double fUpper) {
  // Passed by reference: it goes in as the limit and comes back as the number used, so reaching
  // 1000 below means the root was not pinned down.
  std::uintmax_t iterations = 1000;
  const auto [a, b] = boost::math::tools::toms748_solve(
      f, lower, upper, fLower, fUpper,
      boost::math::tools::eps_tolerance<double>(std::numeric_limits<double>::digits - 3),
      iterations, Policy());
  if (iterations >= 1000 || !std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
  // The midpoint of the final bracket.
  return a + (b - a) / 2;
}

// metafor's check that Fisher scoring did not stop at a local maximum: whether
// the (restricted) log-likelihood at tau2 = 0 exceeds the one at the estimate
// by more than tol. The difference is (L + c) / 2 with L = sum log(1 + tau2 / v_i)
// and c from the two projections; L lies between tau2 sum w_i(tau2) and
// tau2 sum 1 / v_i, and is summed with logarithms only when those bounds
// leave the answer open.
bool likelihoodHigherAtZero(std::span<const double> vi, double tau2, const Projection& atZero,
                            const Projection& atEstimate, bool reml) {
  double c = atEstimate.rss - atZero.rss;
  if (reml) c += atEstimate.logDet - atZero.logDet;
  // Follows from x / (1 + x) <= log(1 + x) <= x with x = tau2 / v. For v = 1 and tau2 = 1 the
  // bounds are 0.5 and 1 around 0.693.
  const double lower = tau2 * atEstimate.sumW, upper = tau2 * atZero.sumW;
  if ((upper + c) / 2 <= kTolerance) return false;
  if ((lower + c) / 2 > kTolerance) return true;
  double sum = 0;
  for (double v : vi) sum += std::log1p(tau2 / v);
  return (sum + c) / 2 > kTolerance;
}

// metafor's estimators of tau2, on the centred yi (as rma.uni computes them).
Tau2Estimate estimateTau2(Method method, const WeightedModel& model, std::span<const double> yi,
                          std::span<const double> vi, const FitOptions& options) {
  // Each method ends with tau2 cut off at 0. The standard errors are computed from that truncated
  // value.
  Tau2Estimate out;
  const double k = double(model.k()), p = double(model.p());
  switch (method) {
    case Method::HS: {
      const Projection pr = model.project(0, true);
      out.atZero = pr;
      // Compares Q with k, where DL below compares it with k - p. A Q under that mark would give a
      // negative variance and becomes 0.
      out.tau2 = std::max(0.0, (pr.rss - k) / pr.sumW);
      const double t = out.tau2;
      out.se = std::sqrt(1 / (pr.sumW * pr.sumW) *
                         (2 * (k - p) + 4 * t * pr.trP + 2 * t * t * pr.sumPP));
      return out;
    }
    case Method::DL: {
      const Projection pr = model.project(0, true);
      out.atZero = pr;
      // k - p is what Q averages when the studies share one true effect; only the excess counts as
      // heterogeneity. With Q = 20, k = 10 and p = 1 the excess is 11, which trP scales to a
      // variance.
      out.tau2 = std::max(0.0, (pr.rss - (k - p)) / pr.trP);
      const double t = out.tau2;
      out.se =
          std::sqrt(1 / (pr.trP * pr.trP) * (2 * (k - p) + 4 * t * pr.trP + 2 * t * t * pr.sumPP));
      return out;
    }
    case Method::SJ: {
      // The mean squared deviation, divided by k, is the starting variance; the weights are taken
      // at it and the residual sum then rescales it once, without iterating.
      double tau20 = 0;
      for (double y : yi) tau20 += (y - model.mean()) * (y - model.mean());
      tau20 /= k;
      const Projection pr = model.project(tau20, true);
      out.tau2 = std::max(0.0, tau20 * pr.rss / (k - p));
      const double t = out.tau2;
      out.se = std::sqrt(tau20 * tau20 / ((k - p) * (k - p)) *
                         (2 * pr.sumPPvv + 4 * t * pr.sumPPv + 2 * t * t * pr.sumPP));
      return out;
    }
    case Method::PM: {
      const double target = k - p;
      // The upper end of the search grows with the spread of the effects, measured by mad so that
      // one outlier does not set it, and is at least 100.
      const double tau2Max = std::max(100.0, 10 * std::pow(mad(yi), 2));
      // The residual Q falls as tau2 grows, so f has at most one sign change, and the estimate is
      // where Q equals its degrees of freedom.
      const auto f = [&](double tau2) { return model.residualQ(tau2, true) - target; };
      // Q already below its degrees of freedom at 0 means no positive root, so the estimate is 0.
      const double atMin = f(0);
      if (atMin < 0) {
        out.tau2 = 0;
      } else {
        const double atMax = f(tau2Max);
        // Still positive at the upper end: the root lies beyond the bracket and findRoot could not
        // be given opposite signs.
        if (atMax > 0) {
          out.converged = false;
          return out;
        }
        const auto root = findRoot(f, 0, tau2Max, atMin, atMax);
        if (!root) {
          out.converged = false;
          return out;
        }
        out.tau2 = std::max(0.0, *root);
      }
      // The search evaluated only Q; this full projection at the root supplies the standard error
      // and is reused for the coefficients.
      const Projection pr = model.project(out.tau2, true, WeightedModel::Sums::scoring);
      out.atEstimate = pr;
      out.se = std::sqrt(2 * k * k / (k - p) / (pr.sumW * pr.sumW));
      return out;
    }
    case Method::HE:
    case Method::ML:
    case Method::REML:
    case Method::EB:
      break;
    default:
      return out;
  }
  // HE, and the start of the Fisher scoring of ML, REML and EB.
  const Projection unweighted = model.project(0, true, WeightedModel::Sums::all, true);
  // The unweighted residual sum of squares less the part that sampling variance alone explains,
  // per degree of freedom.
  const double he = (unweighted.rss - unweighted.trPV) / (k - p);
  if (method == Method::HE) {
    out.tau2 = std::max(0.0, he);
    const double t = out.tau2;
    out.se = std::sqrt(1 / ((k - p) * (k - p)) *
                       (2 * unweighted.sumPPvv + 4 * t * unweighted.trPV + 2 * t * t * (k - p)));
    return out;
  }
  double tau2 = std::max(0.0, he);
  // Above the threshold from the start, so that at least one step is taken.
  double change = options.threshold + 1;
  int iteration = 0;
  while (change > options.threshold) {
    ++iteration;
    const double old = tau2;
    const Projection pr = model.project(tau2, true, WeightedModel::Sums::scoring);
    if (!pr.ok) {
      out.converged = false;
      return out;
    }
    // ML and REML step by the score over the information. The EB step is zero where rss equals k -
    // p, the same condition that PM solves.
    double adjust = 0;
    if (method == Method::ML) adjust = (pr.yPPy - pr.sumW) / pr.sumW2;
    if (method == Method::REML) adjust = (pr.yPPy - pr.trP) / pr.sumPP;
    if (method == Method::EB) adjust = (pr.rss * k / (k - p) - k) / pr.sumW;
    adjust *= options.stepAdjust;
    // An undefined step counts as none, which makes the change 0.
    if (std::isnan(adjust)) adjust = 0;
    while (tau2 + adjust < 0) adjust /= 2;
    // The halving above keeps tau2 from going negative: from 0.1 a step of -0.3 becomes -0.15,
    // then -0.075, and tau2 moves to 0.025.
    tau2 += adjust;
    change = std::fabs(old - tau2);
    // Tested before the loop condition, so one step beyond the limit fails even if that step was
    // small enough.
    if (iteration > options.maxIterations) {
      out.converged = false;
      out.iterations = iteration;
      return out;
    }
  }
  out.iterations = iteration;
  // The last projection in the loop belongs to the tau2 before the final step, so it is computed
  // anew.
  Projection pr = model.project(tau2, true, WeightedModel::Sums::scoring);
  // EB does not go through the likelihood comparison. An estimate within the threshold of 0 is
  // left alone, since there is little to choose between the two.
  if (method != Method::EB && tau2 > options.threshold) {
    out.atZero = model.project(0, true, WeightedModel::Sums::scoring);
    if (likelihoodHigherAtZero(vi, tau2, *out.atZero, pr, method == Method::REML)) {
      tau2 = 0;
      // The projection must change along with tau2, or the standard error and the coefficients
      // would belong to the rejected estimate.
      pr = *out.atZero;
    }
  }
  out.atEstimate = pr;
  out.tau2 = std::max(0.0, tau2);
  if (method == Method::ML) out.se = std::sqrt(2 / pr.sumW2);
  if (method == Method::REML) out.se = std::sqrt(2 / pr.sumPP);
  if (method == Method::EB) out.se = std::sqrt(2 * k * k / (k - p) / (pr.sumW * pr.sumW));
  return out;
}

// Keeps whatever was filled in before the failure, such as k, the options and the dropped columns.
Fit failed(Fit fit, FitStatus status) {
  fit.status = status;
  return fit;
}

// The quadratic form b' V^-1 b of the coefficients in btt (NaN when V is singular).
double waldQ(const Eigen::VectorXd& beta, const Eigen::MatrixXd& vb, Eigen::Index first) {
  // The tested coefficients must be the last ones, from `first` to the end, because only the
  // bottom right block of the covariance is used.
  const Eigen::Index m = beta.size() - first;
  const Eigen::VectorXd b = beta.tail(m);
  const Eigen::LLT<Eigen::MatrixXd> llt(vb.bottomRightCorner(m, m));
  // Also the way out when Knapp-Hartung scaling has made the covariance all zero.
  if (llt.info() != Eigen::Success) return kNaN;
  return b.dot(llt.solve(b));
}

}  // namespace

Fit fitModel(std::span<const double> yi, std::span<const double> vi, const Eigen::MatrixXd* X,
             const FitOptions& options) {
  // Treats the first column of X as the intercept.
  return fitModel(yi, vi, X, true, options);
}

Fit fitModel(std::span<const double> yi, std::span<const double> vi, const Eigen::MatrixXd* X,
             bool intercept, const FitOptions& options) {
  Fit fit;
  fit.options = options;
  fit.method = options.method;
  fit.intercept = X == nullptr || intercept;
  const std::size_t k = yi.size();
  fit.k = k;
  // The Mantel-Haenszel and Peto methods are refused here, as they are not fitted from yi and vi
  // by this function.
  if (vi.size() != k || (X != nullptr && std::size_t(X->rows()) != k) || fit.method == Method::MH ||
      fit.method == Method::PETO) {
    return failed(std::move(fit), FitStatus::invalidData);
  }
  if (k == 0) return failed(std::move(fit), FitStatus::tooFewStudies);
  for (std::size_t i = 0; i < k; ++i) {
    if (!std::isfinite(yi[i])) return failed(std::move(fit), FitStatus::invalidData);
    // Strictly positive, because the weights at tau2 = 0 are 1 / vi.
    if (!std::isfinite(vi[i]) || !(vi[i] > 0)) {
      return failed(std::move(fit), FitStatus::invalidVariance);
    }
  }
  fit.yi.assign(yi.begin(), yi.end());
  fit.vi.assign(vi.begin(), vi.end());

  // The model matrix without redundant columns.
  const Eigen::MatrixXd* design = nullptr;
  if (X != nullptr) {
    if (!X->allFinite()) return failed(std::move(fit), FitStatus::invalidData);
    fit.droppedColumns = redundantColumns(*X);
    if (fit.droppedColumns.empty()) {
      fit.X = *X;
    } else {
      fit.X.resize(X->rows(), X->cols() - Eigen::Index(fit.droppedColumns.size()));
      Eigen::Index to = 0;
      for (Eigen::Index j = 0; j < X->cols(); ++j) {
        if (std::find(fit.droppedColumns.begin(), fit.droppedColumns.end(), std::size_t(j)) ==
            fit.droppedColumns.end()) {
          fit.X.col(to++) = X->col(j);
        }
      }
      // The list is ascending, so its first entry is 0 exactly when column 0 was dropped; the
      // model then has no intercept for the tests and R2 to set apart.
      if (fit.intercept && fit.droppedColumns.front() == 0) fit.intercept = false;
    }
    if (fit.X.cols() == 0) return failed(std::move(fit), FitStatus::invalidData);
    design = &fit.X;
  } else {
    fit.X = Eigen::MatrixXd::Ones(Eigen::Index(k), 1);
  }
  const std::size_t p = std::size_t(fit.X.cols());
  fit.p = p;
  const bool interceptOnly = p == 1 && fit.intercept;
  const bool randomEffects = isRandomEffects(fit.method);
  const bool single = interceptOnly && k == 1;
  // Estimating tau2 takes one more degree of freedom: 2 studies and 2 coefficients can be fitted
  // by FE but not with random effects. A single study without moderators is let through in either
  // case.
  if (!single && (p > k || (randomEffects && p + 1 > k))) {
    return failed(std::move(fit), FitStatus::tooFewStudies);
  }
  const WeightedModel model(fit.yi, fit.vi, design);

  // A single study would leave t with 0 degrees of freedom, so it is tested with z.
  fit.test = options.knappHartung && !single ? Test::t : Test::z;
  fit.tau2 = 0;
  std::optional<Projection> atEstimate, atZero;
  if (single) {
    // One study says nothing about the variation between studies, so tau2 is undefined; the
    // weights below then use 0.
    fit.tau2 = randomEffects ? kNaN : 0;
  } else if (randomEffects) {
    Tau2Estimate estimate = estimateTau2(fit.method, model, yi, vi, options);
    fit.iterations = estimate.iterations;
    if (!estimate.converged) return failed(std::move(fit), FitStatus::notConverged);
    fit.tau2 = estimate.tau2;
    fit.se_tau2 = estimate.se;
    atEstimate = std::move(estimate.atEstimate);
    atZero = std::move(estimate.atZero);
  }

  // The coefficients with the weights 1 / (vi + tau2).
  const double tau2 = std::isnan(fit.tau2) ? 0 : fit.tau2;
  // The intercept-only model takes the centred projection at the estimate,
  // its mean added back (P takes no constant).
  Projection final;
  // PM, ML, REML and EB leave a projection at the estimate; the other methods, and models with
  // moderators, are solved anew on the uncentred effects.
  if (interceptOnly && atEstimate) {
    final = *atEstimate;
    final.beta[0] += model.mean();
  } else {
    final = model.project(tau2, false, WeightedModel::Sums::scoring);
  }
  if (!final.ok) return failed(std::move(fit), FitStatus::rankDeficient);
  fit.beta = final.beta;
  fit.vb = final.inverse;
  if (fit.test == Test::t) {
    // Knapp-Hartung multiplies the covariance by the weighted residual mean square. A sum at
    // rounding level is set to exactly 0, so that identical effects get a zero SE, which setTests
    // handles, and not a tiny arbitrary one.
    const double rss = final.rss;
    const double s2w =
        rss <= std::numeric_limits<double>::epsilon() || k == p ? 0 : rss / double(k - p);
    fit.vb *= s2w;
    fit.df = double(k - p);
  }
  fit.se = fit.vb.diagonal().cwiseSqrt();
  detail::setTests(fit);
  fit.weights.resize(k);
  for (std::size_t i = 0; i < k; ++i) fit.weights[i] = 1 / (fit.vi[i] + tau2);

  // The omnibus test of the moderators (of the intercept alone when it is the model).
  const Eigen::Index first = p > 1 && fit.intercept ? 1 : 0;
  const double m = double(p) - double(first);
  const double qm = waldQ(fit.beta, fit.vb, first);
  fit.QM_df = m;
  if (fit.test == Test::t) {
    // Dividing by the number of tested coefficients turns the quadratic form into an F statistic.
    fit.QM = qm / m;
    fit.QM_p = k > p ? fisherUpperP(fit.QM, m, double(k - p)) : kNaN;
  } else {
    fit.QM = qm;
    fit.QM_p = chiSquaredUpperP(qm, m);
  }

  // Heterogeneity: Q from the inverse-variance weights.
  if (single) {
    fit.status = fit.droppedColumns.empty() ? FitStatus::ok : FitStatus::rankDeficient;
    return fit;
  }
  if (k > p) {
    // HS and DL always leave a projection at tau2 = 0, ML and REML when they compared likelihoods.
    // For the intercept-only FE model the final projection already has those weights.
    const Projection fixed = atZero ? *atZero
                             : interceptOnly && !randomEffects
                                 ? final
                                 : model.project(0, true, WeightedModel::Sums::scoring);
    // Rounding could leave a sum that should be 0 slightly negative.
    fit.QE = std::max(0.0, fixed.rss);
    fit.QE_df = double(k - p);
    fit.QE_p = chiSquaredUpperP(fit.QE, fit.QE_df);
    fit.vt = double(k - p) / fixed.trP;
    if (randomEffects) {
      // With vt = 0.2 and tau2 = 0.3, I2 is 60 and H2 is 2.5.
      fit.I2 = 100 * fit.tau2 / (fit.vt + fit.tau2);
      fit.H2 = fit.tau2 / fit.vt + 1;
    } else {
      // Without a tau2 both come from Q: a QE of 20 on 10 degrees of freedom gives I2 = 50 and H2
      // = 2.
      fit.I2 = fit.QE > 0 ? std::max(0.0, 100 * (fit.QE - double(k - p)) / fit.QE) : 0;
      fit.H2 = fit.QE / double(k - p);
    }
  } else {
    // As many coefficients as studies fit the data exactly. Only FE gets here, since random
    // effects need k > p.
    fit.QE = 0;
    fit.QE_df = 0;
    fit.QE_p = 1;
    fit.I2 = 0;
    fit.H2 = 1;
    fit.vt = 0;
  }

  // R2: the share of tau2 that the moderators account for, against the
  // intercept-only model fitted the same way; for FE the weighted adjusted R^2.
  if (!interceptOnly && fit.intercept) {
    if (!randomEffects) {
      double sumW = 0, sumWy = 0;
      for (std::size_t i = 0; i < k; ++i) {
        sumW += 1 / vi[i];
        sumWy += yi[i] / vi[i];
      }
      const double mean = sumWy / sumW;
      double total = 0;
      bool constant = true;
      for (std::size_t i = 0; i < k; ++i) {
        total += (yi[i] - mean) * (yi[i] - mean) / vi[i];
        // Identical effects leave no variation to explain, and total would be 0 or mere rounding
        // error in the division below.
        constant = constant && yi[i] == yi[0];
      }
      if (constant) {
        fit.R2 = 0;
      } else {
        const double r2 = 1 - final.rss / total;
        // Penalises the number of coefficients: with k = 12, p = 2 and 40% left unexplained, 1 -
        // 0.4 * 11 / 10 = 0.56, reported as 56.
        const double adjusted = k > p ? 1 - (1 - r2) * double(k - 1) / double(k - p) : kNaN;
        fit.R2 = std::isnan(adjusted) ? kNaN : std::max(0.0, 100 * adjusted);
      }
    } else {
      FitOptions reduced = options;
      // The recursion stops after one level, because a fit without X is intercept-only and skips
      // this block.
      const Fit base = fitModel(yi, vi, nullptr, reduced);
      if (!base.ok()) {
        fit.R2 = kNaN;
      } else if (base.tau2 == 0) {
        fit.R2 = 0;
      } else {
        // Moderators that lower tau2 from 0.4 to 0.1 give 75; an increase is reported as 0.
        fit.R2 = std::max(0.0, 100 * (base.tau2 - fit.tau2) / base.tau2);
      }
    }
  }
  // rankDeficient here still comes with a complete fit, made on the columns that were kept.
  fit.status = fit.droppedColumns.empty() ? FitStatus::ok : FitStatus::rankDeficient;
  return fit;
}

namespace detail {

// fitModel's path for X == nullptr and k >= 2, step for step.
InterceptEstimate interceptEstimate(std::span<const double> yi, std::span<const double> vi,
                                    const FitOptions& options, double sumY) {
  // Unlike fitModel it does not check the values, so the caller must pass finite effects and
  // finite, positive variances.
  InterceptEstimate out;
  if (yi.size() != vi.size() || yi.size() < 2 || options.method == Method::MH ||
      options.method == Method::PETO) {
    return out;
  }
  // A NaN sumY means that the sum was not supplied, and the model is then built without it.
  const WeightedModel model =
      std::isnan(sumY) ? WeightedModel(yi, vi, nullptr) : WeightedModel(yi, vi, nullptr, sumY);
  double tau2 = 0;
  std::optional<Projection> atEstimate;
  if (isRandomEffects(options.method)) {
    Tau2Estimate estimate = estimateTau2(options.method, model, yi, vi, options);
    out.iterations = estimate.iterations;
    if (!estimate.converged) {
      out.status = FitStatus::notConverged;
      return out;
    }
    tau2 = estimate.tau2;
    atEstimate = std::move(estimate.atEstimate);
  }
  out.tau2 = tau2;
  Projection final;
  if (atEstimate) {
    final = std::move(*atEstimate);
    // The estimate was made on centred effects, so the mean returns to the original scale here, as
    // in fitModel.
    final.beta[0] += model.mean();
  } else {
    final = model.project(std::isnan(tau2) ? 0 : tau2, false, WeightedModel::Sums::scoring);
  }
  if (!final.ok) {
    out.status = FitStatus::rankDeficient;
    return out;
  }
  out.beta = final.beta[0];
  out.status = FitStatus::ok;
  return out;
}

}  // namespace detail

std::vector<double> weightPercent(const Fit& fit) {
  double sum = 0;
  for (double w : fit.weights) sum += w;
  std::vector<double> out(fit.weights.size(), kNaN);
  // With no weights, a zero sum or a NaN among them the shares are undefined and stay NaN.
  // Otherwise weights 1 and 3 give 25 and 75.
  if (!(sum > 0)) return out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = 100 * fit.weights[i] / sum;
  return out;
}

}  // namespace meta
