// The per-study statistics of the Hedges & Olkin method for study i
// (1 <= i <= k): the variance of di, its confidence bounds and the study's
// relative weight. They read no mode flag; the fast evaluation keeps σdi^2.
#ifndef ZELVANT_ENGINE_HEDGES_OLKIN_STUDY_STATISTICS_H_
#define ZELVANT_ENGINE_HEDGES_OLKIN_STUDY_STATISTICS_H_

#include "engine/analysis.h"
#include "engine/single.h"

namespace zelvant::hedges_olkin {

// σdi^2 = (n1 + n2) / (n2 * n1) + di * di / ((n1 + n2) * 2)
Single sigmaDiSquared(const Analysis& a, int i);

// A confidence bound of di. Selector 1: di - sqrt(σdi^2) * 1.96; 2:
// sqrt(σdi^2) * 1.96 + di; 3 and 4 the same with 2.58. Another selector beeps
// three times and ends the program.
Single diBound(const Analysis& a, int i, int selector);

// wi = 1 / (σdi^2 * Σj (1 / σdj^2)), the total as weightedSum(0, 1) forms it.
Single wi(const Analysis& a, int i);

}  // namespace zelvant::hedges_olkin

#endif  // ZELVANT_ENGINE_HEDGES_OLKIN_STUDY_STATISTICS_H_
