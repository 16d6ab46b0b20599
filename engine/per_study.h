// The per-study effect sizes that several methods print: the pooled standard
// deviation s, the correlation ri and zcli of a study i (1 <= i <= k). The
// Hedges & Olkin per-study statistics are in engine/hedges_olkin/, the five
// that a configuration replaces in engine/replaceable_statistics.h.
//
// All values are checked single precision (engine/single.h): a zero divisor,
// the root of a negative number or an overflow ends the run. None reads a mode
// flag; each is computed from its study's cells (zcli is kept by the fast
// evaluation).
#ifndef ZELVANT_ENGINE_PER_STUDY_H_
#define ZELVANT_ENGINE_PER_STUDY_H_

#include "engine/analysis.h"
#include "engine/replaceable_statistics.h"
#include "engine/single.h"

namespace zelvant {

// n1 + n2 of study i, as the formulas write it.
Single sizeSum(const Analysis& a, int i);
// (n2 + c) + n1 of study i for a constant c, as the formulas write n1 + n2 + c.
Single sizeSumPlus(const Analysis& a, int i, float c);

// Pooled standard deviation: sqrt(((n1 - 1) * (s1 * s1) + (n2 - 1) * (s2 * s2)) / (n2 - 2 + n1)).
Single s(const Analysis& a, int i);
// ri = d / (sqrt((n2 - 2 + n1) / (n1 + n2) + (d / 2) * (d / 2)) * 2), d = rosenthalDi
Single ri(const Analysis& a, int i);
// zcli = di / sqrt(2)
Single zcli(const Analysis& a, int i);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_PER_STUDY_H_
