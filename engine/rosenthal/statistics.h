// The statistics of the Rosenthal method. The correlation-based ones follow
// the form that rosenthalForm selects; the others read no flag. The fast
// evaluation keeps ti, zi and zrc2i per study and Zrc2 (engine/memo.h).
#ifndef ZELVANT_ENGINE_ROSENTHAL_STATISTICS_H_
#define ZELVANT_ENGINE_ROSENTHAL_STATISTICS_H_

#include "engine/analysis.h"
#include "engine/single.h"

namespace zelvant::rosenthal {

// --- Per-study statistics of study i; REQUIRES: 1 <= i <= k. ---
// n1 * n2 / (n1 + n2)
Single n(const Analysis& a, int i);
// d / sqrt(1 / n1 + 1 / n2), d = rosenthalDi
Single ti(const Analysis& a, int i);
// sqrt(df * ln(ti * ti / df + 1)) * sqrt(1 - 0.5 / df)
Single zi(const Analysis& a, int i);
// 0.5 * ln((r + 1) / (1 - r)), r = rosenthalCorrelation
Single zri(const Analysis& a, int i);
// zri - r / ((n1 + n2 - 1) * 2)
Single zrc1i(const Analysis& a, int i);
// tanh form of zrc1i
Single rc1i(const Analysis& a, int i);
// zri - rc1i / ((n1 + n2 - 1) * 2)
Single zrc2i(const Analysis& a, int i);
// tanh form of zrc2i
Single rc2i(const Analysis& a, int i);

// (e^(x*2) - 1) / (e^(x*2) + 1), each exponential computed on its own.
Single tanhForm(Single x);

// --- Pooled statistics. A selector out of its range beeps once and ends the program. ---
// Σ(wi * zrc2i) / Σ wi, wi = n1 + n2 - 3
Single Zrc2(const Analysis& a);
// tanh form of Zrc2
Single r(const Analysis& a);
// Selector 1: A = Σ zrc2i / k; 2: B = Σ(n1 * zrc2i) / Σn1.
Single meanZ(const Analysis& a, int selector);
// Selector 1: ra, 2: rb, the tanh forms of A and B.
Single meanR(const Analysis& a, int selector);
// Selector 1: up = 0.5 - r / 2; 2: down = r / 2 + 0.5.
Single upDown(const Analysis& a, int selector);
// Selector 1: Nfs.01, 2: Nfs.05, 3: Nfs.20, 4: Nfs.50.
Single Nfs(const Analysis& a, int selector);
// Σ(wi * zrc2i) / sqrt(Σ wi)
Single Z(const Analysis& a);
// x^2 = Σ wi * (zrc2i - Zrc2) * (zrc2i - Zrc2)
Single xSquared(const Analysis& a);
// Σ ti / sqrt(Σ (n1 + n2 - 4) / (n1 + n2 - 2))
Single Zt(const Analysis& a);

}  // namespace zelvant::rosenthal

#endif  // ZELVANT_ENGINE_ROSENTHAL_STATISTICS_H_
