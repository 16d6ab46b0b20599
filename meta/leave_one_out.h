// Leave-one-out analysis (metafor's leave1out()): the intercept-only model
// refitted without each study in turn, with the same estimator and test.
#pragma once

#include <vector>

#include "meta/fit.h"
#include "meta/refit.h"

namespace meta {

enum class QuestionStatus {
  ok,
  notAvailable,  // the question does not apply to this fit (moderators, MH or Peto,
                 // too few studies): every value NaN
  notConverged,  // an iteration did not converge: the values are NaN
};
std::string_view name(QuestionStatus status);

struct LeaveOneOut {
  QuestionStatus status = QuestionStatus::notAvailable;
  std::vector<Pooled> rows;  // row i: without study i; a refit that failed has NaN values
};

// The fit must be intercept-only with k >= 2. FE and DL take O(k) for all
// rows together (meta/deletion.h), ML, REML and EB a few series of the full
// sums a step (meta/scoring_deletion.h); every other estimator refits k times.
LeaveOneOut leaveOneOut(const Fit& fit);

namespace detail {
struct Deleted;
// The row of a model without one study from its deletion sums.
Pooled pooledWithout(const Fit& fit, const Deleted& deleted);
}  // namespace detail

}  // namespace meta
