/*
 * Writes the row pieces common to the study tables, opening each row in the Report before its
 * fields so that they have places.
 */
#include "engine/section_rows.h"

#include "engine/study_table.h"

namespace zelvant {

namespace {
constexpr ColumnLabel kSizeTotals[] = {{"n1", "sumN1"}, {"n2", "sumN2"}};
}  // namespace

void writeStudyRowStart(Analysis& a, Report& report, int i) {
  report.studyRow(i);
  report.studyNumber(i);
  printAndRoundCell(a, report, i, Column::n1);
  printAndRoundCell(a, report, i, Column::n2);
}

void writeSizeTotalsLine(Analysis& a, Report& report, std::string_view label) {
  // These columns replace the current table's for this row, since it prints just the two sums.
  report.totalsRow("Σ", kSizeTotals);
  report.write(label);
  printAndRoundSizeTotal(a, report, SizeTotal::sumN1);
  printAndRoundSizeTotal(a, report, SizeTotal::sumN2);
  report.endLine();
}

void writeSectionSeparator(Report& report) {
  for (int i = 0; i < 3; ++i) report.endLine();
  report.ruleLine("=", 180);
}

}  // namespace zelvant
