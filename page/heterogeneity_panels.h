// What the page adds beyond the report: the random-effects diamond with its
// prediction interval under the fixed-effect one in the Hedges & Olkin forest
// plot, a heterogeneity panel (Q, df, p, I², τ² both ways, the random-effects
// estimates) and a funnel plot (di against its standard error, the pooled d+
// and its pseudo 95 % limits) with Egger's test beside it.
//
// The values come from the run's printed fields (each study's di and σdi^2,
// the Hedges & Olkin totals) and from the heterogeneity results computed from
// those same fields; nothing of the report is evaluated again. Every panel is
// marked as beyond the legacy report.
#ifndef ZELVANT_PAGE_HETEROGENEITY_PANELS_H_
#define ZELVANT_PAGE_HETEROGENEITY_PANELS_H_

#include <span>

#include "page/page_content.h"
#include "render/heterogeneity_values.h"

namespace zelvant::page {

// Adds everything of this unit to a page whose fields, header and forest
// plots are filled: the random-effects row to the Hedges & Olkin plot and the
// two panels.
void addBeyondReport(PageContent& content);

// The heterogeneity results of the run's Hedges & Olkin study table (none
// defined when the run ended before it was complete).
heterogeneity::Results beyondReportResults(std::span<const Field> fields, int studies);

// Adds the REML random-effects row (a hollow diamond and the prediction
// interval) under the fixed-effect row of the Hedges & Olkin forest plot, when
// the results define it.
void addRandomEffects(ForestPlot& hedgesOlkin, const heterogeneity::Results& results);

// The panels, in page order: heterogeneity, then the funnel plot.
PagePanel heterogeneityPanel(std::span<const Field> fields, const heterogeneity::Results& results);
PagePanel funnelPanel(std::span<const Field> fields, const heterogeneity::Results& results);

}  // namespace zelvant::page

#endif  // ZELVANT_PAGE_HETEROGENEITY_PANELS_H_
