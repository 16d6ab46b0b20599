/*
 * Prints stored sizes and totals while rounding them in place, and tells the store when a number
 * really changed, so that values kept from the unrounded inputs are not reused. It also ends a run
 * on a selector fault.
 */
#include "engine/analysis.h"

#include <bit>
#include <cstdint>

#include "engine/memo.h"
#include "engine/report.h"
#include "engine/run_time_error.h"

namespace zelvant {
namespace {

// Appends the field of `stored`, rounding it in place; whether that changed it.
bool printAndRound(Report& report, float& stored) {
  const float before = stored;
  report.fieldRoundingInPlace(stored);
  // Comparing bits rather than values counts 0 to -0 as a change and an identical NaN as none.
  return std::bit_cast<std::uint32_t>(before) != std::bit_cast<std::uint32_t>(stored);
}

}  // namespace

void selectorFault(const Analysis& analysis, int beeps) {
  for (int i = 0; i < beeps; ++i) analysis.speaker.beep();
  throw ProgramEnd{1};
}

void printAndRoundCell(Analysis& a, Report& report, int i, Column column) {
  // The printing call stands first in the condition, so the field is written even when there is no
  // store.
  if (printAndRound(report, a.table.cell(i, column)) && a.memo) a.memo->cellChanged(i);
}

void printAndRoundSizeTotal(Analysis& a, Report& report, SizeTotal total) {
  float& stored = total == SizeTotal::sumN1 ? a.sumN1 : a.sumN2;
  if (printAndRound(report, stored) && a.memo) a.memo->sizeTotalChanged();
}

}  // namespace zelvant
