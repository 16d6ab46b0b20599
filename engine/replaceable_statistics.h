// The engine's operations for the five per-study statistics that a program
// configuration replaces (engine/program_config.h), and the table cells as
// checked values. Every statistic reads those five through these operations,
// never through the configuration directly, so that the fast evaluation keeps
// di, rosenthalDi and both correlations once per study and value of the flag
// they read (gi is read only by the two-group di and the report).
#ifndef ZELVANT_ENGINE_REPLACEABLE_STATISTICS_H_
#define ZELVANT_ENGINE_REPLACEABLE_STATISTICS_H_

#include "engine/analysis.h"
#include "engine/memo.h"
#include "engine/single.h"
#include "engine/study_table.h"

namespace zelvant {

// Study i's cell `column` as a checked value. REQUIRES: 1 <= i <= k.
inline Single cellOf(const Analysis& a, int i, Column column) { return a.table.cell(i, column); }

// The configuration's standardized mean difference of study i (1 <= i <= k).
inline Single gi(const Analysis& a, int i) { return a.config.statistics.gi(a, i); }

// The configuration's corrected standardized mean difference, as the Hedges &
// Olkin statistics read it.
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

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_REPLACEABLE_STATISTICS_H_
