// The pooled statistics of the Hedges & Olkin method: d+, its variance, Q, Z,
// the bounds of d+, the correlations rh and rc and the means A, B and C. Each is
// defined from the per-study values of the method (study_statistics.h,
// leave_one_out.h); none reads a mode flag. The fast evaluation keeps d+.
#ifndef ZELVANT_ENGINE_HEDGES_OLKIN_STATISTICS_H_
#define ZELVANT_ENGINE_HEDGES_OLKIN_STATISTICS_H_

#include "engine/analysis.h"
#include "engine/single.h"

namespace zelvant::hedges_olkin {

// d+ = weightedSum(0, 2) / weightedSum(0, 1)
Single dPlus(const Analysis& a);
// σd+^2 = 1 / weightedSum(0, 1)
Single sigmaDPlusSquared(const Analysis& a);
// σd+ = sqrt(σd+^2)
Single sigmaDPlus(const Analysis& a);
// Σj (dj - d+) * (dj - d+) / σdj^2, term by term
Single Q(const Analysis& a);
// d+ / sqrt(2)
Single Zcl(const Analysis& a);
// d+ / sqrt(σd+^2)
Single Z(const Analysis& a);
// Selector 1: d+ - sqrt(σd+^2) * 1.96; 2: sqrt(σd+^2) * 1.96 + d+; 3, 4: the same with 2.58.
// Another selector beeps once and ends the program (as for meanD).
Single dPlusBound(const Analysis& a, int selector);
// rh = d+ / sqrt(d+ * d+ + ((Σn2 - 2k) + Σn1) * (Σn1 + Σn2) / (Σn2 * Σn1))
Single rh(const Analysis& a);
// rc = sqrt(p * q) * d+, p = Σn1 / (Σn1 + Σn2), q = 1 - p
Single rc(const Analysis& a);
// Selector 1: A = (Σ dj) / k; 2: B = (Σ (n1j + n2j) * dj) / (Σn1 + Σn2); 3: C = (Σ n1j * dj) / Σn1.
Single meanD(const Analysis& a, int selector);
// Σj dj * wj
Single sumDiWi(const Analysis& a);

}  // namespace zelvant::hedges_olkin

#endif  // ZELVANT_ENGINE_HEDGES_OLKIN_STATISTICS_H_
