// One run's analysis state: the configuration, the study table, the three
// program-wide values the loader sets and the two mode flags the report sets.
//
// Every statistic is a function of a const Analysis. Only the report sections
// change it: the formatter's in-place rounding of printed n1 and n2 cells and
// of sumN1 and sumN2, and the mode flags before each table or box.
#ifndef ZELVANT_ENGINE_ANALYSIS_H_
#define ZELVANT_ENGINE_ANALYSIS_H_

#include "engine/memo.h"
#include "engine/program_config.h"
#include "engine/study_table.h"
#include "platform/speaker.h"

namespace zelvant {

// The values of the two mode flags. They number the two correlation forms in
// opposite ways; these constants are the only mapping.
namespace form {
// rosenthalForm: 0 selects rhi (the t-based form), 1 selects rci (sqrt(p*q)*d).
inline constexpr int kRosenthalRhi = 0;
inline constexpr int kRosenthalRci = 1;
// hunterSchmidtForm: 0 selects rci, 1 selects rhi.
inline constexpr int kHunterSchmidtRci = 0;
inline constexpr int kHunterSchmidtRhi = 1;
}  // namespace form

struct Analysis {
  const ProgramConfig& config;
  StudyTable table;
  float studyCount = 0.0f;  // k: the number of lines of the data file
  float sumN1 = 0.0f;       // total of column 5, accumulated in row order
  float sumN2 = 0.0f;       // total of column 6
  int rosenthalForm = 0;
  int hunterSchmidtForm = 0;
  Speaker& speaker;  // selector faults beep before the program ends
  // The store of the fast evaluation; none: every value is computed as
  // defined, afresh at each use.
  Memo* memo = nullptr;

  int k() const { return table.rowCount(); }
};

// A selector outside its range, a programming error no input can cause:
// sounds `beeps` beeps and ends the program.
[[noreturn]] void selectorFault(const Analysis& analysis, int beeps);

// A per-study or pooled value through the store of the fast evaluation, if any.
template <typename Compute>
Single kept(const Analysis& a, PerStudyValue id, int form, int i, Compute compute) {
  return a.memo ? a.memo->perStudy(id, form, i, compute) : compute();
}
template <typename Compute>
Single kept(const Analysis& a, PooledValue id, int form, Compute compute) {
  return a.memo ? a.memo->pooled(id, form, compute) : compute();
}

class Report;
// Appends the field of a stored value (an n1 or n2 cell, sumN1, sumN2),
// rounding it in place; a rounding that changes it changes the table, so
// the store of the fast evaluation starts afresh.
void fieldOfStored(Analysis& a, Report& report, float& stored);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_ANALYSIS_H_
