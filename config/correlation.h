// The per-study statistics that zelvant4 replaces, computed from the study's
// correlation r (column 4) and its group sizes.
#ifndef ZELVANT_CONFIG_CORRELATION_H_
#define ZELVANT_CONFIG_CORRELATION_H_

#include "engine/analysis.h"
#include "engine/single.h"

namespace zelvant::correlation {

// always 0: the records hold no means
Single gi(const Analysis& a, int i);
// r / sqrt(p * q), p = n1 / (n1 + n2), q = 1 - p
Single di(const Analysis& a, int i);
// (r / sqrt(1 - r * r)) * 2
Single rosenthalDi(const Analysis& a, int i);
// the study's r, in both correlation forms
Single r(const Analysis& a, int i);

}  // namespace zelvant::correlation

#endif  // ZELVANT_CONFIG_CORRELATION_H_
