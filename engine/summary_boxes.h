// The two summary boxes after the method sections: the main pooled results of
// the three methods side by side, once with the rhi forms and once with rci.
#ifndef ZELVANT_ENGINE_SUMMARY_BOXES_H_
#define ZELVANT_ENGINE_SUMMARY_BOXES_H_

#include <string_view>

#include "engine/analysis.h"
#include "engine/report.h"
#include "engine/single.h"

namespace zelvant {

// Which Hedges & Olkin correlation a summary box shows in its third row.
enum class BoxCorrelation { rh, rc };

// The normal deviate of a chi-square value x with k - 1 degrees of freedom:
// sqrt(x * 2) - sqrt(k * 2 + (-3)).
Single zOfChiSquare(const Analysis& a, Single x);

// Appends one summary box (13 lines of 62 bytes), every value computed with
// the mode flags as they are set; its fields are the table "summary rhi" or
// "summary rci" (after `rowThree`), each column in its method's section.
void writeSummaryBox(Analysis& a, Report& report, std::string_view header, BoxCorrelation rowThree);

// Sets the mode flags for the rhi box, appends it, sets them for the rci box,
// appends it, and leaves hunterSchmidtForm at rci and rosenthalForm at rhi.
void writeSummaryBoxes(Analysis& a, Report& report);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_SUMMARY_BOXES_H_
