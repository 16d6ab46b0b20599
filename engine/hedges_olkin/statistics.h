// The pooled statistics of the Hedges & Olkin method: d+, its variance, Q, Z,
// the bounds of d+, the correlations rh and rc and the means A, B and C. Each is
// defined from the per-study values of the method (study_statistics.h,
// leave_one_out.h); none reads a mode flag. The fast evaluation keeps d+.
#ifndef ZELVANT_ENGINE_HEDGES_OLKIN_STATISTICS_H_
#define ZELVANT_ENGINE_HEDGES_OLKIN_STATISTICS_H_

#include "engine/analysis.h"
#include "engine/single.h"

namespace zelvant::hedges_olkin {

Single dPlus(const Analysis& a);              // d+ = weightedSum(0, 2) / weightedSum(0, 1)
Single sigmaDPlusSquared(const Analysis& a);  // σd+^2 = 1 / weightedSum(0, 1)
Single sigmaDPlus(const Analysis& a);         // σd+ = sqrt(σd+^2)
Single Q(const Analysis& a);                  // Σj (dj - d+) * (dj - d+) / σdj^2, term by term
Single Zcl(const Analysis& a);                // d+ / sqrt(2)
Single Z(const Analysis& a);                  // d+ / sqrt(σd+^2)
// Selector 1: d+ - sqrt(σd+^2) * 1.96; 2: sqrt(σd+^2) * 1.96 + d+; 3, 4: the same with 2.58.
Single dPlusBound(const Analysis& a, int selector);
Single rh(const Analysis& a);
Single rc(const Analysis& a);
// Selector 1: A = (Σ dj) / k; 2: B = (Σ (n1j + n2j) * dj) / (Σn1 + Σn2); 3: C = (Σ n1j * dj) / Σn1.
Single meanD(const Analysis& a, int selector);
Single sumDiWi(const Analysis& a);  // Σj dj * wj

}  // namespace zelvant::hedges_olkin

#endif  // ZELVANT_ENGINE_HEDGES_OLKIN_STATISTICS_H_
