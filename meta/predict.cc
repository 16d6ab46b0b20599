// predict() and confint() of a fit.
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "meta/distributions.h"
#include "meta/fit.h"
#include "meta/fit_internal.h"
#include "meta/weighted_model.h"

namespace meta {

Prediction predict(const Fit& fit) {
  if (fit.p == 0) return {};
  std::vector<double> x(fit.p, 0.0);
  x[0] = 1;
  return predict(fit, x);
}

Prediction predict(const Fit& fit, std::span<const double> x) {
  Prediction out;
  if (!fit.ok() || x.size() != fit.p || fit.beta.size() != Eigen::Index(fit.p)) return out;
  const Eigen::Map<const Eigen::VectorXd> row(x.data(), Eigen::Index(x.size()));
  out.pred = row.dot(fit.beta);
  const double variance = row.dot(fit.vb * row);
  out.se = variance < 0 ? kNaN : std::sqrt(variance);
  const double crit = detail::critical(detail::alphaOf(fit.options.level), fit.df);
  out.ci_lb = out.pred - crit * out.se;
  out.ci_ub = out.pred + crit * out.se;
  const double spread = std::sqrt(out.se * out.se + fit.tau2);
  out.pi_lb = out.pred - crit * spread;
  out.pi_ub = out.pred + crit * spread;
  return out;
}

Prediction transformed(const Prediction& prediction, Measure measure) {
  if (!hasTransform(measure)) return prediction;
  Prediction out;
  out.pred = transform(measure, prediction.pred);
  out.ci_lb = transform(measure, prediction.ci_lb);
  out.ci_ub = transform(measure, prediction.ci_ub);
  out.pi_lb = transform(measure, prediction.pi_lb);
  out.pi_ub = transform(measure, prediction.pi_ub);
  return out;
}

namespace {

std::optional<double> rootOf(const detail::WeightedModel& model, std::span<const double> y,
                             double target, double lower, double upper, double fLower,
                             double fUpper) {
  const auto f = [&](double tau2) { return model.residualQ(y, tau2) - target; };
  std::uintmax_t iterations = 1000;
  const auto [a, b] = boost::math::tools::toms748_solve(
      f, lower, upper, fLower - target, fUpper - target,
      boost::math::tools::eps_tolerance<double>(std::numeric_limits<double>::digits - 3),
      iterations, Policy());
  if (iterations >= 1000 || !std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
  return a + (b - a) / 2;
}

}  // namespace

HeterogeneityIntervals confint(const Fit& fit) {
  HeterogeneityIntervals out;
  out.tau2.estimate = fit.tau2;
  out.tau.estimate = fit.tau2 >= 0 ? std::sqrt(fit.tau2) : kNaN;
  out.I2.estimate = fit.I2;
  out.H2.estimate = fit.H2;
  if (!fit.ok()) {
    out.status = fit.status;
    return out;
  }
  if (!isRandomEffects(fit.method) || fit.k < 2 || fit.k <= fit.p) return out;

  // The Q-profile: Q(tau2) = y'P(tau2)y against the chi-squared quantiles on k - p df.
  const double df = double(fit.k - fit.p);
  const double alpha = detail::alphaOf(fit.options.level);
  const double critUpper = chiSquaredQuantile(1 - alpha / 2, df);
  const double critLower = chiSquaredQuantile(alpha / 2, df);
  const double tau2Min = std::min(0.0, fit.tau2);
  const double tau2Max = std::max({100.0, fit.tau2 * 10, tau2Min * 10});
  const bool interceptOnly = fit.p == 1 && fit.intercept;
  const detail::WeightedModel model(fit.vi, interceptOnly ? nullptr : &fit.X);
  const double qMax = model.residualQ(fit.yi, tau2Max);
  const double qMin = model.residualQ(fit.yi, tau2Min);
  double lower = kNaN, upper = kNaN;
  bool found = true;
  if (qMin < critLower) {
    lower = upper = tau2Min;
  } else {
    if (qMax > critLower) {
      upper = tau2Max;
    } else {
      const auto root = rootOf(model, fit.yi, critLower, tau2Min, tau2Max, qMin, qMax);
      if (root) upper = *root;
      found = found && root.has_value();
    }
  }
  if (qMax > critUpper) {
    lower = upper = tau2Max;
  } else {
    if (qMin < critUpper) {
      lower = tau2Min;
    } else {
      const auto root = rootOf(model, fit.yi, critUpper, tau2Min, tau2Max, qMin, qMax);
      if (root) lower = *root;
      found = found && root.has_value();
    }
  }
  if (!found) out.status = FitStatus::notConverged;
  out.tau2.lower = lower;
  out.tau2.upper = upper;
  out.tau.lower = lower >= 0 ? std::sqrt(lower) : kNaN;
  out.tau.upper = upper >= 0 ? std::sqrt(upper) : kNaN;
  out.I2.lower = 100 * lower / (fit.vt + lower);
  out.I2.upper = 100 * upper / (fit.vt + upper);
  out.H2.lower = lower / fit.vt + 1;
  out.H2.upper = upper / fit.vt + 1;
  return out;
}

}  // namespace meta
