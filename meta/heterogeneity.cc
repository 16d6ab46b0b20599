#include "meta/heterogeneity.h"

#include <cmath>
#include <cstddef>

#include "meta/distributions.h"

namespace meta::heterogeneity {
namespace {

Value of(double v) { return Value{v, Reason::none}; }
Value undefined(Reason reason) { return Value{std::nullopt, reason}; }

// Every exported value, in export order.
struct Member {
  const char* name;
  Value Results::*value;
};
constexpr Member kMembers[] = {
    {"qDf", &Results::qDf},
    {"qPValue", &Results::qPValue},
    {"iSquared", &Results::iSquared},
    {"tauSquaredDl", &Results::tauSquaredDl},
    {"randomEffectsDDl", &Results::randomEffectsDDl},
    {"randomEffectsSeDl", &Results::randomEffectsSeDl},
    {"randomEffectsLowerDl", &Results::randomEffectsLowerDl},
    {"randomEffectsUpperDl", &Results::randomEffectsUpperDl},
    {"tauSquaredReml", &Results::tauSquaredReml},
    {"iSquaredReml", &Results::iSquaredReml},
    {"randomEffectsDReml", &Results::randomEffectsDReml},
    {"randomEffectsSeReml", &Results::randomEffectsSeReml},
    {"randomEffectsLowerReml", &Results::randomEffectsLowerReml},
    {"randomEffectsUpperReml", &Results::randomEffectsUpperReml},
    {"predictionLowerReml", &Results::predictionLowerReml},
    {"predictionUpperReml", &Results::predictionUpperReml},
    {"remlIterations", &Results::remlIterationCount},
    {"eggerT", &Results::eggerT},
    {"eggerDf", &Results::eggerDf},
    {"eggerP", &Results::eggerP},
};

// The inverse-variance weighted mean of the effects with weights
// 1 / (variance + tau2), and the sums of the weights.
struct Pooled {
  double mean = 0;
  double sumW = 0;
  double sumW2 = 0;
  double sumW3 = 0;
};

Pooled pool(std::span<const StudyEffect> studies, double tau2) {
  Pooled p;
  double sumWd = 0;
  for (const StudyEffect& s : studies) {
    const double w = 1.0 / (s.variance + tau2);
    p.sumW += w;
    p.sumW2 += w * w;
    p.sumW3 += w * w * w;
    sumWd += w * s.d;
  }
  p.mean = sumWd / p.sumW;
  return p;
}

// The normal quantile of .975, the half-width of a 95 % interval in standard
// errors.
double normalQuantile975() {
  static const double z = normalQuantile(0.975);
  return z;
}

// The random-effects estimate with its standard error and 95 % bounds.
void setEstimate(std::span<const StudyEffect> studies, double tau2, Value& d, Value& se,
                 Value& lower, Value& upper) {
  const Pooled p = pool(studies, tau2);
  const double standardError = std::sqrt(1.0 / p.sumW);
  d = of(p.mean);
  se = of(standardError);
  lower = of(p.mean - normalQuantile975() * standardError);
  upper = of(p.mean + normalQuantile975() * standardError);
}

// Fisher scoring of the restricted likelihood of tau2 for the model with an
// intercept only: with W = diag(wi), P = W − w wᵀ / Σw,
//   step = (yᵀPPy − tr P) / tr PP.
// Returns the estimate, or nothing when it does not converge (`failure` then
// says whether it ran out of steps or a step could not be formed in double
// precision).
std::optional<double> remlTauSquared(std::span<const StudyEffect> studies, double start,
                                     int& iterations, Reason& failure) {
  failure = Reason::notConverged;
  double tau2 = start;
  for (iterations = 0; iterations < kRemlMaxIterations;) {
    const Pooled p = pool(studies, tau2);
    double yPPy = 0;
    for (const StudyEffect& s : studies) {
      const double w = 1.0 / (s.variance + tau2);
      const double residual = s.d - p.mean;
      yPPy += w * w * residual * residual;
    }
    const double traceP = p.sumW - p.sumW2 / p.sumW;
    const double tracePP =
        p.sumW2 - 2.0 * p.sumW3 / p.sumW + (p.sumW2 * p.sumW2) / (p.sumW * p.sumW);
    if (!(tracePP > 0.0)) {  // cancelled to 0: no step can be formed
      failure = Reason::notFinite;
      return std::nullopt;
    }
    double step = (yPPy - traceP) / tracePP;
    if (!std::isfinite(step)) {  // halving an infinite step would never end
      failure = Reason::notFinite;
      return std::nullopt;
    }
    // At the boundary with the likelihood falling: the estimate is 0.
    if (tau2 == 0.0 && step <= 0.0) {
      ++iterations;
      return 0.0;
    }
    while (tau2 + step < 0.0) step /= 2.0;
    const double previous = tau2;
    tau2 += step;
    ++iterations;
    if (std::fabs(tau2 - previous) < kRemlTolerance) return tau2;
  }
  return std::nullopt;
}

void setEgger(std::span<const StudyEffect> studies, Results& r) {
  const std::size_t k = studies.size();
  if (k < 3) {
    r.eggerT = r.eggerDf = r.eggerP = undefined(Reason::tooFewForEgger);
    return;
  }
  // Weighted least squares of d on se, weights 1 / variance, about the
  // weighted means (centred sums keep the normal equations well conditioned).
  double sumW = 0, sumWx = 0, sumWy = 0;
  for (const StudyEffect& s : studies) {
    const double w = 1.0 / s.variance;
    sumW += w;
    sumWx += w * std::sqrt(s.variance);
    sumWy += w * s.d;
  }
  const double meanX = sumWx / sumW;
  const double meanY = sumWy / sumW;
  double sxx = 0, sxy = 0;
  for (const StudyEffect& s : studies) {
    const double w = 1.0 / s.variance;
    const double dx = std::sqrt(s.variance) - meanX;
    sxx += w * dx * dx;
    sxy += w * dx * (s.d - meanY);
  }
  if (!(sxx > 0.0) || sxx <= 1e-14 * meanX * meanX * sumW) {
    r.eggerT = r.eggerDf = r.eggerP = undefined(Reason::equalStandardErrors);
    return;
  }
  const double slope = sxy / sxx;
  const double intercept = meanY - slope * meanX;
  double rss = 0;
  for (const StudyEffect& s : studies) {
    const double w = 1.0 / s.variance;
    const double fitted = intercept + slope * std::sqrt(s.variance);
    const double e = s.d - fitted;
    rss += w * e * e;
  }
  const double df = static_cast<double>(k - 2);
  const double sigma2 = rss / df;
  if (!(sigma2 > 0.0)) {
    r.eggerDf = of(df);
    r.eggerT = r.eggerP = undefined(Reason::perfectFit);
    return;
  }
  const double t = slope / std::sqrt(sigma2 / sxx);
  r.eggerT = of(t);
  r.eggerDf = of(df);
  r.eggerP = of(studentTTwoSidedP(t, df));
}

bool usable(const StudyEffect& s) {
  return std::isfinite(s.d) && std::isfinite(s.variance) && s.variance > 0.0;
}

Results compute(std::span<const StudyEffect> studies) {
  Results r;
  r.k = static_cast<int>(studies.size());
  setEgger(studies, r);
  if (r.k < 2) {
    Results none = undefinedResults(Reason::tooFewStudies);
    none.k = r.k;
    return none;
  }

  // Fixed effect: Q, its degrees of freedom and p, I².
  const Pooled fixed = pool(studies, 0.0);
  double q = 0;
  for (const StudyEffect& s : studies) {
    const double deviation = s.d - fixed.mean;
    q += deviation * deviation / s.variance;
  }
  const double df = static_cast<double>(r.k - 1);
  r.q = of(q);
  r.qDf = of(df);
  r.qPValue = of(chiSquaredUpperP(q, df));
  r.iSquared = of(q > 0.0 ? std::fmax(0.0, (q - df) / q) * 100.0 : 0.0);

  // DerSimonian–Laird.
  const double c = fixed.sumW - fixed.sumW2 / fixed.sumW;
  const double tau2Dl = c > 0.0 ? std::fmax(0.0, (q - df) / c) : 0.0;
  if (!(c > 0.0) || !std::isfinite(tau2Dl)) {
    // Weights too far apart for double precision (c cancels to 0): neither
    // estimate of τ² nor anything pooled with it is defined.
    for (Value* v :
         {&r.tauSquaredDl, &r.randomEffectsDDl, &r.randomEffectsSeDl, &r.randomEffectsLowerDl,
          &r.randomEffectsUpperDl, &r.tauSquaredReml, &r.iSquaredReml, &r.randomEffectsDReml,
          &r.randomEffectsSeReml, &r.randomEffectsLowerReml, &r.randomEffectsUpperReml,
          &r.predictionLowerReml, &r.predictionUpperReml, &r.remlIterationCount})
      *v = undefined(Reason::notFinite);
    return r;
  }
  r.tauSquaredDl = of(tau2Dl);
  setEstimate(studies, tau2Dl, r.randomEffectsDDl, r.randomEffectsSeDl, r.randomEffectsLowerDl,
              r.randomEffectsUpperDl);

  // Restricted maximum likelihood.
  Reason remlFailure = Reason::none;
  const std::optional<double> tau2Reml =
      remlTauSquared(studies, tau2Dl, r.remlIterations, remlFailure);
  r.remlConverged = tau2Reml.has_value();
  r.remlIterationCount = of(static_cast<double>(r.remlIterations));
  if (!tau2Reml) {
    for (Value* v : {&r.tauSquaredReml, &r.iSquaredReml, &r.randomEffectsDReml,
                     &r.randomEffectsSeReml, &r.randomEffectsLowerReml, &r.randomEffectsUpperReml,
                     &r.predictionLowerReml, &r.predictionUpperReml})
      *v = undefined(remlFailure);
    return r;
  }
  const double tau2 = *tau2Reml;
  const double spread = fixed.sumW * fixed.sumW - fixed.sumW2;  // Σw times c
  r.tauSquaredReml = of(tau2);
  r.iSquaredReml = spread > 0.0 ? of(100.0 * tau2 / (tau2 + df * fixed.sumW / spread))
                                : undefined(Reason::notFinite);
  setEstimate(studies, tau2, r.randomEffectsDReml, r.randomEffectsSeReml, r.randomEffectsLowerReml,
              r.randomEffectsUpperReml);
  const double se = *r.randomEffectsSeReml.value;
  const double halfWidth = normalQuantile975() * std::sqrt(se * se + tau2);
  r.predictionLowerReml = of(*r.randomEffectsDReml.value - halfWidth);
  r.predictionUpperReml = of(*r.randomEffectsDReml.value + halfWidth);
  return r;
}

}  // namespace

Results analyse(std::span<const StudyEffect> studies) {
  for (const StudyEffect& s : studies) {
    if (!usable(s)) {
      Results none = undefinedResults(Reason::notPositiveVariance);
      none.k = static_cast<int>(studies.size());
      return none;
    }
  }
  Results r = compute(studies);
  // An overflow or a vanishing divisor of some step gives an infinity or NaN:
  // that value is not defined, whatever the step.
  if (r.q.value && !std::isfinite(*r.q.value)) r.q = undefined(Reason::notFinite);
  for (const Member& member : kMembers) {
    Value& v = r.*member.value;
    if (v.value && !std::isfinite(*v.value)) v = undefined(Reason::notFinite);
  }
  return r;
}

Results undefinedResults(Reason reason) {
  Results r;
  for (const Member& member : kMembers) r.*member.value = undefined(reason);
  return r;
}

std::vector<NamedValue> namedValues(const Results& r) {
  std::vector<NamedValue> named;
  for (const Member& member : kMembers) named.push_back({member.name, &(r.*member.value)});
  return named;
}

}  // namespace meta::heterogeneity
