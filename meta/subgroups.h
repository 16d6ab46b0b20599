// Subgroup analysis: each level of a grouping pooled on its own, with its own
// tau2 and the model's estimator and test, and the test of a difference
// between the subgroups.
#pragma once

#include <span>
#include <vector>

#include "meta/fit.h"
#include "meta/leave_one_out.h"
#include "meta/nan.h"
#include "meta/refit.h"

namespace meta {

struct Subgroups {
  QuestionStatus status = QuestionStatus::notAvailable;
  std::vector<Pooled> groups;  // one per level, in the order of the levels
  // The common-effect Q of the group estimates with weights 1 / se_g^2:
  //   Q = sum_g (b_g - b)^2 / se_g^2,  b = sum_g b_g / se_g^2 / sum_g 1 / se_g^2,
  // on groups - 1 degrees of freedom. NaN with fewer than 2 groups, or when a
  // group could not be pooled.
  double Q = kNaN, df = kNaN, pval = kNaN;
};

// group[i] is study i's level, 0 <= group[i] < levels; a level without
// studies is left out of the test and has k = 0. A level of one study is
// pooled as that study (refit.h's singleStudy).
Subgroups subgroups(const Fit& fit, std::span<const std::size_t> group, std::size_t levels);

}  // namespace meta
