// The two forest plots of a run, taken from its printed fields: no value is
// evaluated again.
//
// Hedges & Olkin: each study's di (section Hedges&Olkin(1985), table
// "studies") with its 95 % bounds diBound(1) and diBound(2) and its weight wi;
// the pooled d+ of the "Total" table with dPlusBound(1) and (2).
//
// Hunter & Schmidt: each study's correlation in the rci form (it keeps the
// sign of di, as a forest plot must), weighted by the study size n1 + n2 as
// the method weights it, with the bounds rci ∓ 1.96 · √σei^2 from the
// study's printed sampling-error variance (its 95 % confidence interval); the
// pooled r of the "Total" row rci with its Ｃ８ interval at 1.96
// (r ∓ 1.96 · √σe^2): the sampling error of one study of mean size around r,
// the range of single studies' correlations, labelled so, since it is no
// confidence interval of r. The report prints no per-study bounds of the
// correlations: these are formed here, in single precision, from the values
// of the same evaluation, and shown with the report's number text.
#ifndef ZELVANT_PAGE_FOREST_DATA_H_
#define ZELVANT_PAGE_FOREST_DATA_H_

#include <span>

#include "page/page_content.h"

namespace zelvant::page {

// `studies`: the number of studies of the run; a study whose values the run
// did not reach has no row. A plot whose section the run did not reach has
// no rows and no pooled row.
ForestPlot hedgesOlkinForest(std::span<const Field> fields);
ForestPlot hunterSchmidtForest(std::span<const Field> fields);

}  // namespace zelvant::page

#endif  // ZELVANT_PAGE_FOREST_DATA_H_
