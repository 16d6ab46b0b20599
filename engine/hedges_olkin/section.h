// The Hedges & Olkin section of the report: the per-study table, the
// leave-one-out table and the totals line.
#ifndef ZELVANT_ENGINE_HEDGES_OLKIN_SECTION_H_
#define ZELVANT_ENGINE_HEDGES_OLKIN_SECTION_H_

#include "engine/analysis.h"
#include "engine/report.h"

namespace zelvant::hedges_olkin {

// Appends the section. Printing a row rounds the study's n1 and n2 cells in
// place, printing the sum line rounds sumN1 and sumN2.
void writeHedgesOlkinSection(Analysis& a, Report& report);

}  // namespace zelvant::hedges_olkin

#endif  // ZELVANT_ENGINE_HEDGES_OLKIN_SECTION_H_
