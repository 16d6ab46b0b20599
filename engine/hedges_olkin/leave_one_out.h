// The leave-one-out statistics of the Hedges & Olkin homogeneity analysis for
// study i: the inverse-variance weighted totals over all studies less study
// i's term, the pooled d without study i, the residual, its variance and
// standardized form, and the homogeneity of the other studies. They read no
// mode flag; the fast evaluation keeps each study's terms and the totals'
// partial sums (engine/memo.h).
#ifndef ZELVANT_ENGINE_HEDGES_OLKIN_LEAVE_ONE_OUT_H_
#define ZELVANT_ENGINE_HEDGES_OLKIN_LEAVE_ONE_OUT_H_

#include "engine/analysis.h"
#include "engine/single.h"

namespace zelvant::hedges_olkin {

// The weighted total over all studies of 1 / σdj^2 (selector 1), dj / σdj^2
// (2) or dj * dj / σdj^2 (3), summed j = 1..k from 0, less study i's term after
// the loop when i is not 0. REQUIRES: 0 <= i <= k. Another selector beeps three
// times and ends the program.
Single weightedSum(const Analysis& a, int i, int selector);

// REQUIRES for all below: 1 <= i <= k.
// weightedSum(i, 1)
Single twi(const Analysis& a, int i);
// weightedSum(i, 2)
Single twdi(const Analysis& a, int i);
// weightedSum(i, 3)
Single twdsi(const Analysis& a, int i);
// d+(i) = twdi / twi
Single dPlusI(const Analysis& a, int i);
// di - d+(i)
Single ei(const Analysis& a, int i);
// 1 / twi + σdi^2
Single sigmaEiSquared(const Analysis& a, int i);
// ei / sqrt(σei^2)
Single standardizedEi(const Analysis& a, int i);
// twdsi - twdi * twdi / twi
Single Qi(const Analysis& a, int i);

}  // namespace zelvant::hedges_olkin

#endif  // ZELVANT_ENGINE_HEDGES_OLKIN_LEAVE_ONE_OUT_H_
