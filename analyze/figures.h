// The figures of one analysis as draw/ draws them: the result's studies and
// models turned into labelled rows on the drawn scale (the logarithm for the
// ratio measures, whose axis is labelled with the ratios; the natural scale of
// r and of proportions for the forest plot), with every text worded in the
// run's language. The writers of the html and svg formats call these.
#ifndef ZELVANT_ANALYZE_FIGURES_H_
#define ZELVANT_ANALYZE_FIGURES_H_

#include <optional>
#include <string>
#include <vector>

#include "analyze/options.h"
#include "analyze/result.h"
#include "draw/figures.h"

namespace analyze {

// The studies in the figures' order: the file's, or --sort-by's (a column,
// "effect" ascending or "weight" heaviest first).
std::vector<std::size_t> figureOrder(const Result& result, const Options& options);

draw::ForestFigure forestFigure(const Result& result, const Options& options);
// The forest plot with the studies under their --by groups (none without).
std::optional<draw::ForestFigure> subgroupFigure(const Result& result, const Options& options);
draw::FunnelFigure funnelFigure(const Result& result);
// The bubble plot of a meta-regression on one numeric moderator (none else).
std::optional<draw::BubbleFigure> bubbleFigure(const Result& result);

// Whether the result has the figure --figure names; the message says why not.
std::string missingFigure(const Result& result, const std::string& figure);

// A value rounded to `digits` decimals ("-" for one that does not exist).
std::string fixedText(double value, int digits);
// "p = 0.012", "p < 0.001".
std::string pValueText(double p);
// The model's line: "Random-effects model (REML): tau² = 0.31, I² = 92%, Q = 152.23, df = 12, p <
// 0.001".
std::string heterogeneityLine(const Result& result);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_FIGURES_H_
