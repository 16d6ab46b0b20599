// Per-study effect sizes of a two-group study i (1 <= i <= k), and the
// engine's operations for the five statistics a program configuration may
// replace. Every user reads those five through the operations here, never
// through the configuration directly.
//
// All values are checked single precision (engine/single.h): a zero divisor,
// the root of a negative number or an overflow ends the run.
#ifndef ZELVANT_ENGINE_PER_STUDY_H_
#define ZELVANT_ENGINE_PER_STUDY_H_

#include "engine/analysis.h"
#include "engine/memo.h"
#include "engine/single.h"

namespace zelvant {

// Table cells of study i as checked values.
inline Single cellOf(const Analysis& a, int i, Column column) { return a.table.cell(i, column); }

// --- The replaceable statistics, read through the configuration. ---
inline Single gi(const Analysis& a, int i) { return a.config.statistics.gi(a, i); }
inline Single di(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::di, i, [&] { return a.config.statistics.di(a, i); });
}
// The standardized mean difference as the Rosenthal and Hunter & Schmidt
// statistics, ri and the Wai weight read it (printed under "di" there).
inline Single rosenthalDi(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::rosenthalDi, i,
                        [&] { return a.config.statistics.rosenthalDi(a, i); });
}
// The study's correlation in the form rosenthalForm selects.
inline Single rosenthalCorrelation(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::rosenthalCorrelation, i,
                        [&] { return a.config.statistics.rosenthalCorrelation(a, i); });
}
// The study's correlation in the form hunterSchmidtForm selects.
inline Single hunterSchmidtCorrelation(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::hunterSchmidtCorrelation, i,
                        [&] { return a.config.statistics.hunterSchmidtCorrelation(a, i); });
}

// --- Two-group formulas of the replaceable statistics. ---
namespace two_group {
// (m1 - m2) / s, its absolute value when the test is non-directional.
Single gi(const Analysis& a, int i);
// (1 - 3 / ((n1 + n2) * 4 - 9)) * gi
Single di(const Analysis& a, int i);
// The same formula as di, computed by its own operation.
Single rosenthalDi(const Analysis& a, int i);
}  // namespace two_group

// --- Per-study statistics of every program. ---
// Pooled standard deviation: sqrt(((n1 - 1) * (s1 * s1) + (n2 - 1) * (s2 * s2)) / (n2 - 2 + n1)).
Single s(const Analysis& a, int i);
// σdi^2 = (n1 + n2) / (n2 * n1) + di * di / ((n1 + n2) * 2)
Single sigmaDiSquared(const Analysis& a, int i);
// ri = d / (sqrt((n2 - 2 + n1) / (n1 + n2) + (d / 2) * (d / 2)) * 2), d = rosenthalDi
Single ri(const Analysis& a, int i);
// zcli = di / sqrt(2)
Single zcli(const Analysis& a, int i);
// Confidence bounds of di; selector 1: di - sqrt(σdi^2) * 1.96, 2: sqrt(σdi^2) * 1.96 + di,
// 3 and 4 the same with 2.58. Another selector beeps three times and ends the program.
Single diBound(const Analysis& a, int i, int selector);
// wi = 1 / (σdi^2 * Σj (1 / σdj^2))
Single wi(const Analysis& a, int i);
// The weighted total over all studies of 1 / σdj^2 (selector 1), dj / σdj^2 (2)
// or dj * dj / σdj^2 (3), summed j = 1..k from 0, less study i's term after the
// loop when i is not 0. REQUIRES: 0 <= i <= k. Another selector beeps three
// times and ends the program.
Single weightedSum(const Analysis& a, int i, int selector);
Single twi(const Analysis& a, int i);             // weightedSum(i, 1)
Single twdi(const Analysis& a, int i);            // weightedSum(i, 2)
Single twdsi(const Analysis& a, int i);           // weightedSum(i, 3)
Single dPlusI(const Analysis& a, int i);          // d+(i) = twdi / twi
Single ei(const Analysis& a, int i);              // di - d+(i)
Single sigmaEiSquared(const Analysis& a, int i);  // 1 / twi + σdi^2
Single standardizedEi(const Analysis& a, int i);  // ei / sqrt(σei^2)
Single Qi(const Analysis& a, int i);              // twdsi - twdi * twdi / twi

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_PER_STUDY_H_
