// Cumulative meta-analysis (metafor's cumul()): the intercept-only model
// refitted on the first 1, 2, ..., k studies of an order.
#pragma once

#include <span>
#include <vector>

#include "meta/fit.h"
#include "meta/leave_one_out.h"
#include "meta/refit.h"

namespace meta {

struct Cumulative {
  QuestionStatus status = QuestionStatus::notAvailable;
  std::vector<std::size_t> order;  // row r adds study order[r]
  std::vector<Pooled> rows;        // row r: the first r + 1 studies of the order
};

// order is a permutation of 0..k-1 (empty: the studies as given). The first
// row is the first study alone. FE, DL, ML, REML and EB take running sums
// (meta/deletion.h, meta/scoring_deletion.h); every other estimator refits
// each prefix.
Cumulative cumul(const Fit& fit, std::span<const std::size_t> order);

}  // namespace meta
