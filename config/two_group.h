// The per-study statistics that the two-group programs zelvant2 and zelvant5
// replace, computed from the study's two means, standard deviations and group
// sizes. zelvant5 differs from zelvant2 only in the direction of its test,
// which gi alone reads.
#ifndef ZELVANT_CONFIG_TWO_GROUP_H_
#define ZELVANT_CONFIG_TWO_GROUP_H_

#include "engine/analysis.h"
#include "engine/single.h"

namespace zelvant::two_group {

// (m1 - m2) / s, its absolute value when the test is non-directional.
Single gi(const Analysis& a, int i);
// (1 - 3 / ((n1 + n2) * 4 - 9)) * gi
Single di(const Analysis& a, int i);
// The same formula as di, computed by its own operation.
Single rosenthalDi(const Analysis& a, int i);

// The Rosenthal forms of the study's correlation, d = rosenthalDi:
// rhi: sqrt(d * d / (d * d + df / n)), df = n1 + n2 - 2, n = rosenthal::n;
// rci: |sqrt(p * q) * d| when below 1, else the rhi form; p = n1 / (n1 + n2), q = 1 - p.
Single rosenthalRhi(const Analysis& a, int i);
Single rosenthalRci(const Analysis& a, int i);
// The form rosenthalForm selects.
Single rosenthalCorrelation(const Analysis& a, int i);

// The Hunter & Schmidt forms of the study's correlation, d = rosenthalDi:
// rci: sqrt(p * q) * d, signed, not limited to -1..1;
// rhi: sqrt(d*d*n1*n2 / (d*d*n1*n2 + (n1 + n2) * (n1 + n2 - 2))), never negative.
Single hunterSchmidtRci(const Analysis& a, int i);
Single hunterSchmidtRhi(const Analysis& a, int i);
// The form hunterSchmidtForm selects.
Single hunterSchmidtCorrelation(const Analysis& a, int i);

}  // namespace zelvant::two_group

#endif  // ZELVANT_CONFIG_TWO_GROUP_H_
