// Heterogeneity, random-effects pooling, a prediction interval and a test of
// funnel asymmetry: the values today's readers compare with other packages,
// beyond the fixed-effect analysis of the report.
//
// Every value is computed in double precision from each study's effect size
// and its variance (the renderings of the legacy report hand in the Hedges &
// Olkin section's di and σdi^2, widened from single precision). Nothing here
// feeds the report.
//
//   Q, qDf, qPValue          Q = Σ wi (di − d)², wi = 1 / σdi^2, d the
//                            inverse-variance mean; df = k − 1; the upper
//                            tail of the chi-square distribution.
//   iSquared                 100 · (Q − df) / Q, floored at 0 (0 when Q = 0).
//   …Dl                      DerSimonian–Laird: τ² = max(0, (Q − df) / c),
//                            c = Σw − Σw² / Σw; the random-effects mean with
//                            weights 1 / (σdi^2 + τ²), its standard error and
//                            95 % bounds (± z · se, z the normal quantile of
//                            .975, computed).
//   …Reml                    restricted maximum likelihood: Fisher scoring
//                            from the DL estimate, steps halved to stay ≥ 0,
//                            at most kRemlMaxIterations steps, converged when
//                            a step changes τ² by less than kRemlTolerance.
//                            iSquaredReml = 100 · τ² / (τ² + s²) with the
//                            typical within-study variance
//                            s² = (k − 1) Σw / ((Σw)² − Σw²); the prediction
//                            interval is the estimate ± z · √(se² + τ²).
//   egger…                   Egger's regression test: the weighted least
//                            squares regression of di on its standard error
//                            √σdi^2 with weights 1 / σdi^2; t of the slope,
//                            df = k − 2, two-sided p from the t distribution.
//
// A value that is not defined for the data (fewer than 2 studies; Egger's test
// with fewer than 3 studies or equal standard errors; REML without
// convergence) has no value and a reason code instead, which the renderings
// word; nothing here throws for a data set. The p-values and the quantile
// come from meta/distributions.h.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace meta::heterogeneity {

inline constexpr int kRemlMaxIterations = 100;
inline constexpr double kRemlTolerance = 1e-10;

// One study's effect size and its variance.
struct StudyEffect {
  double d;         // di
  double variance;  // σdi^2
};

// Why a value is not defined for the data.
enum class Reason : unsigned char {
  none,                 // the value is defined
  tooFewStudies,        // fewer than 2 studies
  tooFewForEgger,       // Egger's test with fewer than 3 studies
  equalStandardErrors,  // Egger's regression on one standard error
  perfectFit,           // Egger's regression without residuals
  notConverged,         // REML did not converge in kRemlMaxIterations steps
  notPositiveVariance,  // a variance not a positive finite number, or an effect not finite
  notFinite,            // a step overflowed double precision or divided by 0
  missingStudies,       // the caller had not every study's effect and variance
};

// A value, or the reason it is not defined for this data.
struct Value {
  std::optional<double> value;
  Reason reason = Reason::none;  // none when value holds
};

// The results, one member per exported code name.
struct Results {
  int k = 0;
  Value q, qDf, qPValue, iSquared;
  Value tauSquaredDl, randomEffectsDDl, randomEffectsSeDl, randomEffectsLowerDl,
      randomEffectsUpperDl;
  Value tauSquaredReml, iSquaredReml, randomEffectsDReml, randomEffectsSeReml,
      randomEffectsLowerReml, randomEffectsUpperReml, predictionLowerReml, predictionUpperReml;
  int remlIterations = 0;    // Fisher scoring steps taken
  Value remlIterationCount;  // the same, as an exported value
  bool remlConverged = false;
  Value eggerT, eggerDf, eggerP;
};

// Computes every value. Every value it gives is finite: with a study whose d
// is not finite or whose variance is not a positive finite number (group
// sizes below 1 give a negative one, and the report does not stop at it) no
// value is defined; a value whose computation overflows double precision or
// divides by zero is not defined either; each says why.
Results analyse(std::span<const StudyEffect> studies);

// Results of which no value is defined, each for `reason`.
Results undefinedResults(Reason reason);

// The results as (code name, value) in the order of the export, for the
// renderings that list them.
struct NamedValue {
  const char* name;
  const Value* value;
};
std::vector<NamedValue> namedValues(const Results& results);

}  // namespace meta::heterogeneity
