// The statistics of the Hunter & Schmidt method. The correlation-based ones
// follow the form that hunterSchmidtForm selects; the others read no flag. The
// fast evaluation keeps the error variance per study, and r, σr, σe^2, rc and
// both Spool values (engine/memo.h).
#ifndef ZELVANT_ENGINE_HUNTER_SCHMIDT_STATISTICS_H_
#define ZELVANT_ENGINE_HUNTER_SCHMIDT_STATISTICS_H_

#include "engine/analysis.h"
#include "engine/single.h"

namespace zelvant::hunter_schmidt {

// --- Per-study statistics of study i; REQUIRES: 1 <= i <= k. ---
// n1 / (n1 + n2)
Single pi(const Analysis& a, int i);
// 1 - pi
Single qi(const Analysis& a, int i);
// sqrt(0.25 / (qi * pi))
Single ai(const Analysis& a, int i);
// (1 - r * r) * (1 - r * r) / (n1 + n2 - 1), r = hunterSchmidtCorrelation
// (printed as σei^2 in the form rci and σrei^2 in the form rhi).
Single hunterSchmidtErrorVariance(const Analysis& a, int i);

// --- Pooled statistics. A selector out of its range beeps once and ends the program. ---
// Σ((n1 + n2) * ri) / (Σn1 + Σn2)
Single r(const Analysis& a);
// σr = Σ((n1 + n2) * (ri - r)^2) / (Σn1 + Σn2)
Single sigmaR(const Analysis& a);
// σe^2
Single sigmaESquared(const Analysis& a);
// σp^2 = σr - σe^2
Single sigmaPSquared(const Analysis& a);
// r / sqrt(σr)
Single z(const Analysis& a);
// x^2
Single xSquared(const Analysis& a);
// 1: A = Σ ri / k, 2: B = Σ(n1 * ri) / Σn1
Single mean(const Analysis& a, int selector);
// 1: zr, 2: zrc
Single fisherZ(const Analysis& a, int selector);
// 1: Spool1^2, 2: Spool2^2
Single spool(const Analysis& a, int selector);
// u = sqrt(Spool1^2) / sqrt(Spool2^2)
Single sdRatio(const Analysis& a);
// (u / sqrt((u*u - 1) * r*r + 1)) * r
Single rc(const Analysis& a);
// 1 / ((u*u - 1) * r*r + 1)
Single restrictionFactor(const Analysis& a);
// rc / r
Single correctionRatio(const Analysis& a);
// σec^2 = correctionRatio^2 * a^2
Single sigmaEcSquared(const Analysis& a);
// The bound families; selector 1: lower at 1.96, 2: upper at 1.96, 3: lower at
// 2.58, 4: upper at 2.58.
Single c8(const Analysis& a, int selector);
Single c15(const Analysis& a, int selector);
Single c16(const Analysis& a, int selector);

}  // namespace zelvant::hunter_schmidt

#endif  // ZELVANT_ENGINE_HUNTER_SCHMIDT_STATISTICS_H_
