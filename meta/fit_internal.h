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

}  // namespace meta::detail
