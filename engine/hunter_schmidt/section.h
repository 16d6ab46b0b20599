// The Hunter & Schmidt section of the report: the study table with both
// correlation forms side by side, the totals rows and the bounds rows in the
// forms rci and rhi.
#ifndef ZELVANT_ENGINE_HUNTER_SCHMIDT_SECTION_H_
#define ZELVANT_ENGINE_HUNTER_SCHMIDT_SECTION_H_

#include "engine/analysis.h"
#include "engine/report.h"

namespace zelvant::hunter_schmidt {

// Appends the section, setting hunterSchmidtForm as it goes; leaves it at rhi.
void writeHunterSchmidtSection(Analysis& a, Report& report);

}  // namespace zelvant::hunter_schmidt

#endif  // ZELVANT_ENGINE_HUNTER_SCHMIDT_SECTION_H_
