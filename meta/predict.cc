// predict() and confint() of a fit.
#include <algorithm>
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

std::optional<double> rootOf(const detail::WeightedModel& model, double target, double lower,
                             double upper, double fLower, double fUpper) {
  const auto f = [&](double tau2) { return model.residualQ(tau2, false) - target; };
  std::uintmax_t iterations = 1000;
  const auto [a, b] = boost::math::tools::toms748_solve(
      f, lower, upper, fLower - target, fUpper - target,
      boost::math::tools::eps_tolerance<double>(std::numeric_limits<double>::digits - 3),
      iterations, Policy());
  if (iterations >= 1000 || !std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
  return a + (b - a) / 2;
}

// A root of Q(tau2) = target found from the estimate outward: Q decreases
// in tau2, so the bracket grows from `from` toward `toward` (4 times longer a
// step) until Q crosses the target, and the root is then found in that short
// bracket. With many studies the limits lie close to the estimate, and a few
// passes over the studies find them instead of a search over [min, max].
std::optional<double> rootNear(const detail::WeightedModel& model, double target, double from,
                               double toward, double fToward) {
  const double direction = toward > from ? 1 : -1;
  double a = from;
  double fa = model.residualQ(a, false);
  double step = std::max(std::fabs(from) * 0.05, 1e-4);
  while (true) {
    double b = a + direction * step;
    if (direction > 0 ? b >= toward : b <= toward) b = toward;
    const double fb = b == toward ? fToward : model.residualQ(b, false);
    if (!std::isfinite(fb)) return std::nullopt;
    if ((fa - target) * (fb - target) <= 0) {
      return direction > 0 ? rootOf(model, target, a, b, fa, fb)
                           : rootOf(model, target, b, a, fb, fa);
    }
    if (b == toward) return std::nullopt;
    a = b;
    fa = fb;
    step *= 4;
  }
}

// Newton's steps toward the root of Q(tau2) = target. Q = y'P(tau2)y
// decreases and is convex in tau2 (Q' = -y'PPy, Q'' = 2 y'PPPy >= 0), so a
// step taken from below the root stays below it, and one taken from above
// lands below it: from the estimate the steps rise to the limit, quadratically
// once close, one pass over the studies each. (Boost's Newton iteration raises
// its errors through the default policy, which throws.) nullopt when the steps
// leave [floor, ceiling] or do not settle; the bracketing search then takes over.
std::optional<double> newtonLimit(const detail::WeightedModel& model, double target, double start,
                                  double floor, double ceiling) {
  double tau2 = start;
  for (int step = 0; step < 60; ++step) {
    const detail::Projection projection =
        model.project(tau2, false, detail::WeightedModel::Sums::scoring);
    if (!projection.ok || !(projection.yPPy > 0)) return std::nullopt;
    double next = tau2 + (projection.rss - target) / projection.yPPy;
    if (!std::isfinite(next) || next > ceiling) return std::nullopt;
    next = std::max(next, floor);
    // Rising steps end where rounding stops them.
    if (step > 0 && next <= tau2) return tau2;
    if (std::fabs(next - tau2) <= 1e-13 * std::fabs(next)) return next;
    tau2 = next;
  }
  return std::nullopt;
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
  const detail::WeightedModel model(fit.yi, fit.vi, interceptOnly ? nullptr : &fit.X);
  const double qMax = model.residualQ(tau2Max, false);
  const double qMin = model.residualQ(tau2Min, false);
  double lower = kNaN, upper = kNaN;
  bool found = true;
  // The limits are searched for from the estimate outward when it lies inside:
  // by Newton's steps, else by a growing bracket.
  const bool near = fit.tau2 > tau2Min && fit.tau2 < tau2Max;
  const auto limit = [&](double target) {
    if (!near) return rootOf(model, target, tau2Min, tau2Max, qMin, qMax);
    if (const auto root = newtonLimit(model, target, fit.tau2, tau2Min, tau2Max)) return root;
    const double qHat = model.residualQ(fit.tau2, false);
    return qHat > target ? rootNear(model, target, fit.tau2, tau2Max, qMax)
                         : rootNear(model, target, fit.tau2, tau2Min, qMin);
  };
  if (qMin < critLower) {
    lower = upper = tau2Min;
  } else {
    if (qMax > critLower) {
      upper = tau2Max;
      out.upperAtSearchEnd = true;
    } else {
      const auto root = limit(critLower);
      if (root) upper = *root;
      found = found && root.has_value();
    }
  }
  if (qMax > critUpper) {
    lower = upper = tau2Max;
    out.lowerAtSearchEnd = out.upperAtSearchEnd = true;
  } else {
    if (qMin < critUpper) {
      lower = tau2Min;
    } else {
      const auto root = limit(critUpper);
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
