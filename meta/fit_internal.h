// Helpers shared by the fit's files. Internal to meta/.
#pragma once

#include <span>

#include "meta/fit.h"

namespace meta::detail {

// metafor's .level(): the alpha of an interval from a level in percent (or a
// fraction above 0.5, or alpha itself).
double alphaOf(double level);
// The two-sided critical value for alpha: z when df is NaN, t on df otherwise.
double critical(double alpha, double df);
// Fills zval, pval, ci_lb, ci_ub from beta, se, the fit's test and df.
void setTests(Fit& fit);

// The estimate of an intercept-only model on yi and vi as fitModel(yi, vi,
// nullptr, options) gives it (the same arithmetic, so the same bits), without
// the Fit's copies of the studies, its weights and its tests: for refits that
// need only the estimate. sumY, when a number, is the sum of yi added in
// order from the first (a running sum over sorted studies), which spares a
// pass. REQUIRES: yi finite, vi finite and above 0 (values of a fit),
// yi.size() == vi.size() >= 2.
struct InterceptEstimate {
  FitStatus status = FitStatus::invalidData;
  double beta = kNaN, tau2 = kNaN;
  int iterations = 0;
};
InterceptEstimate interceptEstimate(std::span<const double> yi, std::span<const double> vi,
                                    const FitOptions& options, double sumY = kNaN);

}  // namespace meta::detail
