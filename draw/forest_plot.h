// The page's forest plot drawn as inline SVG, from plain labelled rows of
// doubles that know no statistics: one row per study (its estimate as a
// square whose area is proportional to the study's weight, its 95 % bounds as
// a line, the printed value and bounds as text at the right), one row per
// pooled estimate (a diamond spanning its bounds), a line at 0 and one at the
// first pooled estimate, and a labelled value axis.
//
// The drawing is static: no script, fixed row spacing, so its size grows
// linearly with the number of studies and labels cannot overlap. Marks carry
// classes and data-study attributes so that a reader of the page (or a test)
// can find the mark of a study (data-study is the row's label):
// study-square / study-point, study-interval, study-estimate, study-lower,
// study-upper; axis ticks are line.tick with a text.tick-label beside them.
#ifndef ZELVANT_DRAW_FOREST_PLOT_H_
#define ZELVANT_DRAW_FOREST_PLOT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace draw {

// A value where it is drawn and the text shown for it. Absent when there is
// none (the caller's run ended before computing it).
struct ShownValue {
  double value = 0.0;
  std::string text;
};

// A study's row.
struct ForestRow {
  std::string label;  // shown in the study column and as data-study
  std::optional<ShownValue> estimate;
  std::optional<ShownValue> lower;  // the interval's bounds
  std::optional<ShownValue> upper;
  // The relative weight; without it the estimate is drawn as a small hollow
  // circle of fixed size (the legend says so).
  std::optional<double> weight;
};

// The kind of a pooled row, which is how it is drawn: a fixed-effect diamond
// is filled; a random-effects diamond (drawn below it) is hollow, so the two
// differ in shape and fill, not in colour alone.
enum class PooledStyle { fixedEffect, randomEffects };

// A pooled estimate's row.
struct PooledRow {
  std::string label;        // the report label ("d+", "r")
  std::string description;  // shown beside the label ("fixed effect")
  // What the diamond spans, for the legend: a confidence interval of the
  // estimate unless the method's interval is another kind.
  std::string interval = "its 95 % confidence interval";
  std::optional<ShownValue> estimate;
  std::optional<ShownValue> lower;
  std::optional<ShownValue> upper;
  PooledStyle style = PooledStyle::fixedEffect;
  // A prediction interval drawn as a thin line through the diamond's row.
  std::optional<ShownValue> predictionLower;
  std::optional<ShownValue> predictionUpper;
};

struct ForestPlot {
  std::string id;                      // the element id, unique in the page ("forest-hedges-olkin")
  std::string title;                   // the figure's caption
  std::string studyHeading = "Study";  // the heading of the label column
  std::string estimateLabel;           // the heading of the value column ("di")
  std::string lowerLabel = "95 % lower";
  std::string upperLabel = "95 % upper";
  std::string axisLabel;    // under the axis
  std::string weightLabel;  // what the squares' areas follow, for the legend ("wi")
  std::vector<ForestRow> rows;
  // The first pooled row also draws the dashed vertical line at its estimate.
  std::vector<PooledRow> pooled;
};

// Geometry of the drawing in CSS pixels (the SVG's user units are pixels).
struct ForestGeometry {
  static constexpr double kWidth = 780.0;
  static constexpr double kAxisLeft = 64.0;
  static constexpr double kAxisRight = 454.0;
  static constexpr double kRowHeight = 18.0;
  static constexpr double kPooledRowHeight = 24.0;
  static constexpr double kTop = 40.0;  // the height of the column headings
  // Study rows are drawn in chunks of this many (an even number, so that the
  // stripes of every other row continue from chunk to chunk).
  static constexpr size_t kChunkRows = 100;
  static constexpr double kLargestSquare = 14.0;  // side of the heaviest study's square
};

// The figure element (a <figure> holding the <svg> and its caption and legend).
std::string renderForestPlot(const ForestPlot& plot);

}  // namespace draw

#endif  // ZELVANT_DRAW_FOREST_PLOT_H_
