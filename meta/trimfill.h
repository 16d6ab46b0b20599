// Duval and Tweedie's trim-and-fill (metafor's trimfill() with its defaults):
// the number of studies missing on one side of the funnel by the L0
// estimator, the side taken from the data, and the model refitted with their
// mirror images filled in.
#pragma once

#include <span>
#include <vector>

#include "meta/fit.h"
#include "meta/funnel_regression.h"
#include "meta/leave_one_out.h"
#include "meta/nan.h"
#include "meta/refit.h"

namespace meta {

enum class Side { left, right };
std::string_view name(Side side);

struct TrimFill {
  QuestionStatus status = QuestionStatus::notAvailable;
  std::size_t k0 = 0;      // the studies filled in
  double se_k0 = kNaN;     // the standard error of the L0 estimate
  Side side = Side::left;  // the side on which studies are missing
  // The refit on the studies and those filled in (the fit itself when k0 is 0).
  Pooled estimate;
  std::vector<double> filledYi, filledVi;  // the k0 studies filled in
};

// Needs an intercept-only model of k >= 3 studies. The side is left when the
// slope of the standard errors in the model with sqrt(vi) as moderator is
// positive or zero (studies missing on the left), right otherwise. Each step
// refits the model on all but the k0 most extreme studies, ranks the
// distances from that estimate, and takes
//   L0 = (4 S_r - k (k + 1)) / (2 k - 1),  S_r the sum of the positive signed ranks,
// rounded, until k0 repeats (at most 100 steps, else notConverged). The
// refit and every step keep the model's estimator, test and level.
TrimFill trimfill(const Fit& fit);
// The same with Egger's test of the fit already made (regtest(fit)): for an
// intercept-only fit its model is the one whose slope gives the side, so the
// side costs no fit of its own.
TrimFill trimfill(const Fit& fit, const RegressionTest& egger);

// S_r of one step: the sum of the ranks of |yi - beta| (1 = the smallest,
// ties in order of position) over the studies with yi - beta > 0, in O(k).
// REQUIRES: yi in increasing order.
double positiveRankSum(std::span<const double> yi, double beta);

}  // namespace meta
