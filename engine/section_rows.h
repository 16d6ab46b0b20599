// Pieces that the study tables of the three method sections share: the start
// of a study row, the sum line of the group sizes and the section separator.
#ifndef ZELVANT_ENGINE_SECTION_ROWS_H_
#define ZELVANT_ENGINE_SECTION_ROWS_H_

#include <string_view>

#include "engine/analysis.h"
#include "engine/report.h"

namespace zelvant {

// The start of study i's row of the current table: the study number in five characters, then the
// fields of the study's n1 and n2 cells, rounded in place.
void writeStudyRowStart(Analysis& a, Report& report, int i);

// The sum line of a study table (its totals row "Σ"): the label, then the fields of sumN1 and
// sumN2, rounded in place.
void writeSizeTotalsLine(Analysis& a, Report& report, std::string_view label);

// Three empty lines and a line of 180 "=": what separates the sections.
void writeSectionSeparator(Report& report);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_SECTION_ROWS_H_
