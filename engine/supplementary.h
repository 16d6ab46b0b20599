// The supplementary results at the end of the report: the Wai chi-square, the
// formula-12 Z, Zt and two fail-safe numbers built on zcli.
#ifndef ZELVANT_ENGINE_SUPPLEMENTARY_H_
#define ZELVANT_ENGINE_SUPPLEMENTARY_H_

#include "engine/analysis.h"
#include "engine/report.h"
#include "engine/single.h"

namespace zelvant {

// ((n2 * n1) * (n2 - 2 + n1)) / ((ti * ti + (n2 - 2 + n1) * 2) * (n1 + n2)) * 2
Single waiWeight(const Analysis& a, int i);
// Σj (dj - d+) * (dj - d+) * waiWeight(j)
Single waiChiSquare(const Analysis& a);
// (Σj (n2j - 3 + n1j) * zclj) / sqrt(Σn1 + Σn2)
Single formula12Z(const Analysis& a);
// (Σj zclj / 2.33)^2 - k
Single Nfs01(const Analysis& a);
// (Σj zclj / 1.645)^2 - k
Single Nfs05(const Analysis& a);

void writeSupplementaryResults(Analysis& a, Report& report);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_SUPPLEMENTARY_H_
