// The Rosenthal section of the report: the per-study table in the forms rhi and
// rci, and the totals rows "rci" and "rhi".
#ifndef ZELVANT_ENGINE_ROSENTHAL_SECTION_H_
#define ZELVANT_ENGINE_ROSENTHAL_SECTION_H_

#include "engine/analysis.h"
#include "engine/report.h"

namespace zelvant::rosenthal {

// Appends the section, setting rosenthalForm as it goes; leaves it at rhi.
void writeRosenthalSection(Analysis& a, Report& report);

}  // namespace zelvant::rosenthal

#endif  // ZELVANT_ENGINE_ROSENTHAL_SECTION_H_
