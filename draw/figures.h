// The publication figures: a forest plot (optionally in subgroups), a funnel
// plot and a bubble plot, each a standalone SVG document (it also sits inline
// in an HTML page). They are drawn from plain labelled rows of doubles and
// texts the caller has worded: the figures know no statistics, no measure and
// no language. Values are on the drawn scale (the logarithm for a ratio
// measure, whose axis is then labelled with the ratios themselves).
//
// Marks carry classes and data attributes so that a reader (or a test) finds
// them: study-row / study-label / study-square / study-ci / study-effect /
// study-weight with data-index, pooled-diamond with data-kind, tick with
// data-value (the natural value) beside tick-label, null-line, pooled-line,
// prediction-interval, heterogeneity, subgroup-heading, subgroup-test.
#ifndef ZELVANT_DRAW_FIGURES_H_
#define ZELVANT_DRAW_FIGURES_H_

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace draw {

// The value axis of a figure.
struct Scale {
  double low = -1.0;  // drawn value at the left end (or bottom)
  double high = 1.0;  // at the right end (or top); high > low
  bool logarithmic = false;
  std::vector<double> ticks;        // drawn values, low to high
  std::vector<std::string> labels;  // the tick labels, natural values for a log axis
  double at(double value, double from, double to) const {
    return from + (value - low) / (high - low) * (to - from);
  }
};

// A linear scale over `core` (always shown) and `reach` (shown when not far
// out), as chooseAxis; a logarithmic one takes logarithms and ticks at
// 1, 2 and 5 times powers of ten (fewer when the range is wide).
Scale linearScale(std::span<const double> core, std::span<const double> reach);
Scale logScale(std::span<const double> logCore, std::span<const double> logReach);

// The width in pixels of a text in a sans-serif font of `fontSize`, near
// enough to lay out columns (wide glyphs of East Asian scripts count double).
double textWidth(std::string_view text, double fontSize);
// The longest start of `text` that fits `width` pixels, ended by "…" when
// cut; never cut inside a UTF-8 sequence.
std::string fitText(std::string_view text, double width, double fontSize);

inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

enum class RowKind {
  study,
  groupHeading,  // a subgroup's name
  subtotal,      // a subgroup's pooled estimate (a diamond)
  overall,       // the pooled estimate of every study (a diamond)
  prediction,    // a prediction interval (a line), beneath its diamond
  note,          // a line of text under the rows (heterogeneity, tests)
};

struct FigureRow {
  RowKind kind = RowKind::study;
  std::string label;               // the study's name, the group's, "Overall", ...
  std::vector<std::string> cells;  // the extra columns' texts (studies only)
  double estimate = kNone, lower = kNone, upper = kNone;  // on the drawn scale
  double weight = kNone;   // a study's weight, for the size of its square
  std::string effectText;  // "0.41 [0.34, 0.50]"
  std::string weightText;  // "12.3%"
  std::string noteClass;   // a note's class ("heterogeneity", "subgroup-test")
};

struct ForestFigure {
  std::string title;
  std::string labelHeading;                // "Study"
  std::vector<std::string> extraHeadings;  // the --show columns
  std::string effectHeading;               // "Odds ratio [95% CI]"
  std::string weightHeading;               // "Weight"
  std::string axisLabel;                   // under the axis
  std::string favoursLeft, favoursRight;   // under the axis' ends (may be empty)
  bool logarithmic = false;                // a ratio measure: ticks at 0.1 0.2 0.5 1 2 5 10
  double pooled = kNone;                   // the dashed line (drawn scale)
  std::string language = "en";             // the SVG's xml:lang
  std::vector<FigureRow> rows;
};

struct FunnelFigurePoint {
  std::string label;
  double effect = 0.0;         // drawn scale
  double standardError = 0.0;  // at least 0
  bool filled = false;         // a study trim-and-fill adds (an open circle)
};

struct FunnelFigure {
  std::string title;
  std::string effectLabel;  // under the x axis
  std::string errorLabel;   // "Standard error"
  std::string legend;       // the marks explained, under the axis label
  bool logarithmic = false;
  double pooled = 0.0;    // drawn scale
  double quantile = 0.0;  // z of the pseudo-confidence region
  std::string language = "en";
  std::vector<FunnelFigurePoint> points;
};

struct BubblePoint {
  std::string label;
  double moderator = 0.0;
  double effect = 0.0;  // drawn scale
  double weight = 0.0;  // the bubble's area follows it
};

// The fitted line sampled from left to right, with its confidence band.
struct BubbleLinePoint {
  double moderator = 0.0;
  double fit = 0.0, lower = 0.0, upper = 0.0;  // drawn scale
};

struct BubbleFigure {
  std::string title;
  std::string moderatorLabel;  // the column's header, under the x axis
  std::string effectLabel;     // beside the y axis
  std::string legend;
  bool logarithmic = false;  // the effect axis
  std::string language = "en";
  std::vector<BubblePoint> points;
  std::vector<BubbleLinePoint> line;
};

// Each a whole <svg> element with its namespace, fonts every system has and
// text kept as text; `id` prefixes the ids inside (markers), so that several
// figures can share a page.
std::string forestFigure(const ForestFigure& figure, std::string_view id);
std::string funnelFigure(const FunnelFigure& figure, std::string_view id);
std::string bubbleFigure(const BubbleFigure& figure, std::string_view id);

}  // namespace draw

#endif  // ZELVANT_DRAW_FIGURES_H_
