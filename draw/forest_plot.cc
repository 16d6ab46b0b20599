/*
 * Renders a forest plot as an HTML figure made of several SVG drawings stacked without a shared y.
 * renderForestPlot first has layOut choose one axis from all study and pooled rows, then writes
 * the headings, the chunks of study rows and the foot with that same Layout, so marks and vertical
 * lines agree in x from part to part. The arrow marker and the stripe pattern are defined once, in
 * the headings' drawing, and the later parts refer to them by id, so all parts must stay in one
 * page. Every helper appends to the same Svg buffer, where later marks cover earlier ones.
 */
#include "draw/forest_plot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "draw/axis_scale.h"
#include "draw/svg.h"
#include "text/html.h"
#include "text/number.h"

namespace draw {
namespace {

using G = ForestGeometry;

// These act as right edges only because the groups around the texts set text-anchor to end; text
// written outside such a group would start there instead.
constexpr double kEstimateColumn = 560.0;  // right edge of the value texts
constexpr double kLowerColumn = 660.0;
constexpr double kUpperColumn = 760.0;
constexpr double kStudyColumn = 44.0;  // right edge of the study numbers
constexpr double kHeadingY = 26.0;

// Where the marks of a plot stand. The plot is drawn in parts, one above the
// other: the headings, the study rows in chunks of kChunkRows (each in a box
// the browser lays out only when it comes into view, so that a plot of 2730
// studies opens quickly), and the foot with the pooled rows and the axis.
// Each part has its own y from 0; all share the x of the axis.
struct Layout {
  AxisScale axis;
  double axisY = 0.0;  // in the foot
  double footHeight = 0.0;

  // Not limited to the axis. It suits the centres of estimates, which layOut puts in the core, the
  // range chooseAxis must cover.
  double x(double value) const { return axis.x(value, G::kAxisLeft, G::kAxisRight); }
  // For the ends of intervals and the side corners of diamonds, which may lie beyond the axis. An
  // infinite bound also ends up at the edge.
  double clippedX(double value) const { return std::clamp(x(value), G::kAxisLeft, G::kAxisRight); }
  // The middle of the row at `index` within its chunk.
  static double rowY(size_t index) {
    // Takes the row's index in the whole plot. The remainder restarts at 0 in each chunk, which
    // holds only while chunks begin at multiples of kChunkRows, as in renderForestPlot's loop.
    return static_cast<double>(index % G::kChunkRows) * G::kRowHeight + G::kRowHeight / 2.0;
  }
  // Needs no remainder, as all pooled rows stand in the one foot.
  static double pooledY(size_t index) {
    return kPooledTop + static_cast<double>(index) * G::kPooledRowHeight +
           G::kPooledRowHeight / 2.0;
  }
  // layOut builds axisY on this same offset, so moving the pooled rows moves the axis with them.
  static constexpr double kPooledTop = 8.0;
};

// An absent value adds nothing, so it cannot pull the axis toward a made-up number.
void addValue(std::vector<double>& to, const std::optional<ShownValue>& v) {
  if (v) to.push_back(v->value);
}

// Sorts the values by how strongly they may shape the axis: estimates and the bounds of diamonds
// are core, while study bounds and prediction limits are only reach and may end in arrows. The 0
// keeps the line of no effect on the axis, and gives a plot without rows a value to start from.
Layout layOut(const ForestPlot& plot) {
  std::vector<double> core{0.0};
  std::vector<double> reach;
  for (const ForestRow& row : plot.rows) {
    addValue(core, row.estimate);
    addValue(reach, row.lower);
    addValue(reach, row.upper);
  }
  for (const PooledRow& row : plot.pooled) {
    addValue(core, row.estimate);
    addValue(core, row.lower);
    addValue(core, row.upper);
    addValue(reach, row.predictionLower);
    addValue(reach, row.predictionUpper);
  }
  Layout layout;
  layout.axis = chooseAxis(core, reach);
  // Three pooled rows put the axis at 8 + 3 * kPooledRowHeight + 8. The further 48 pixels of the
  // foot hold the tick labels at +18 and the axis label at +38.
  layout.axisY =
      Layout::kPooledTop + static_cast<double>(plot.pooled.size()) * G::kPooledRowHeight + 8.0;
  layout.footHeight = layout.axisY + 48.0;
  return layout;
}

// The line of a 95 % interval from `lower` to `upper`, clipped to the axis
// with an arrow at each clipped end.
void interval(Svg& svg, const Layout& layout, std::string_view cls, const std::string& markerId,
              double y, double lower, double upper, const std::string& study) {
  // Strict comparisons, made on the values before clipping, so a bound exactly at the axis' end
  // gets no arrow. On an axis from -1 to 2, the interval -3 to 1 starts at kAxisLeft with an arrow
  // and ends plainly at 1.
  const bool clippedLow = lower < layout.axis.low;
  const bool clippedHigh = upper > layout.axis.high;
  std::string& out = svg.out();
  out += "<line class=\"";
  out += cls;
  out += '"';
  // Pooled and prediction intervals pass an empty study and so carry no data-study.
  if (!study.empty()) out += " data-study=\"" + study + '"';
  out += " x1=\"" + text::coordinate(layout.clippedX(lower)) + "\" x2=\"" +
         text::coordinate(layout.clippedX(upper)) + "\" y1=\"" + text::coordinate(y) + "\" y2=\"" +
         text::coordinate(y) + '"';
  if (clippedLow) out += " marker-start=\"url(#" + markerId + ")\" data-clipped-low=\"true\"";
  if (clippedHigh) out += " marker-end=\"url(#" + markerId + ")\" data-clipped-high=\"true\"";
  out += "/>";
}

// Writes the ready-made texts of the values, while the marks are placed from their numbers. The
// class is the prefix plus the column, so "study-" and "lower" give "study-lower". An empty
// `study` means a pooled row.
void valueTexts(Svg& svg, double y, const std::string& study, const std::optional<ShownValue>& e,
                const std::optional<ShownValue>& lo, const std::optional<ShownValue>& hi,
                std::string_view prefix) {
  const std::string baseline = text::coordinate(y + 4.0);
  const auto column = [&](double x, std::string_view cls, const std::optional<ShownValue>& v) {
    // A missing value leaves its column blank without shifting the others.
    if (!v) return;
    std::string classes = std::string(prefix) + std::string(cls);
    if (study.empty()) {
      svg.text({{"class", classes}, {"x", text::coordinate(x)}, {"y", baseline}}, v->text);
    } else {
      svg.text(
          {{"class", classes}, {"data-study", study}, {"x", text::coordinate(x)}, {"y", baseline}},
          v->text);
    }
  };
  column(kEstimateColumn, "estimate", e);
  column(kLowerColumn, "lower", lo);
  column(kUpperColumn, "upper", hi);
}

// The rows [begin, end) of one chunk.
void studyRows(Svg& svg, const ForestPlot& plot, const Layout& layout, const std::string& markerId,
               size_t begin, size_t end, double heaviest) {
  // Goes through the chunk three times, for intervals, marks and texts. This way each group states
  // its colours and strokes once for all its rows, and all the marks lie over the interval lines.
  std::string& out = svg.out();
  out += "<g class=\"study-intervals\" stroke=\"#222\" stroke-width=\"1.2\">";
  for (size_t i = begin; i < end; ++i) {
    const ForestRow& row = plot.rows[i];
    // A line needs both bounds. With only one, the row still gets its mark and the text of the
    // bound it has.
    if (!row.lower || !row.upper) continue;
    interval(svg, layout, "study-interval", markerId, Layout::rowY(i), row.lower->value,
             row.upper->value, row.label);
  }
  out += "</g><g class=\"study-marks\" fill=\"#1d3f6e\" stroke=\"#000\" stroke-width=\"0.5\">";
  for (size_t i = begin; i < end; ++i) {
    const ForestRow& row = plot.rows[i];
    if (!row.estimate) continue;
    const double cx = layout.x(row.estimate->value);
    const double cy = Layout::rowY(i);
    const std::string& study = row.label;
    // Without a usable weight, or when no weight in the plot is above 0, the division would have
    // no meaning and the study becomes a hollow circle.
    if (row.weight && heaviest > 0.0 && std::isfinite(*row.weight) && *row.weight >= 0.0) {
      // The square root makes the area, not the side, follow the weight: a quarter of the heaviest
      // weight gives half of kLargestSquare.
      const double side = G::kLargestSquare * std::sqrt(*row.weight / heaviest);
      svg.element("rect", {{"class", "study-square"},
                           {"data-study", study},
                           {"x", text::coordinate(cx - side / 2.0)},
                           {"y", text::coordinate(cy - side / 2.0)},
                           {"width", text::coordinate(side)},
                           {"height", text::coordinate(side)}});
    } else {
      // Fill and stroke width are set here to override those of the surrounding group.
      svg.element("circle", {{"class", "study-point"},
                             {"data-study", study},
                             {"cx", text::coordinate(cx)},
                             {"cy", text::coordinate(cy)},
                             {"r", "3"},
                             {"fill", "#fff"},
                             {"stroke-width", "1.2"}});
    }
  }
  out += "</g><g class=\"study-texts\" font-size=\"11\">";
  for (size_t i = begin; i < end; ++i) {
    const ForestRow& row = plot.rows[i];
    const double y = Layout::rowY(i);
    const std::string& study = row.label;
    svg.text({{"class", "study-number"},
              {"data-study", study},
              {"x", text::coordinate(kStudyColumn)},
              {"y", text::coordinate(y + 4.0)}},
             study);
    valueTexts(svg, y, study, row.estimate, row.lower, row.upper, "study-");
  }
  out += "</g>";
}

// Draws the prediction interval before the diamond, so that the diamond covers the middle of the
// line. Values come last, in the same columns as those of the studies.
void pooledRows(Svg& svg, const ForestPlot& plot, const Layout& layout,
                const std::string& markerId) {
  std::string& out = svg.out();
  for (size_t i = 0; i < plot.pooled.size(); ++i) {
    const PooledRow& row = plot.pooled[i];
    const double y = layout.pooledY(i);
    const bool fixed = row.style == PooledStyle::fixedEffect;
    out += std::string("<g class=\"pooled ") + (fixed ? "fixed-effect" : "random-effects") + "\">";
    svg.text({{"class", "pooled-label"},
              {"x", text::coordinate(kStudyColumn)},
              {"y", text::coordinate(y + 4)}},
             row.label);
    if (row.predictionLower && row.predictionUpper) {
      out += "<g stroke=\"#222\" stroke-width=\"1\">";
      interval(svg, layout, "prediction-interval", markerId, y, row.predictionLower->value,
               row.predictionUpper->value, {});
      out += "</g>";
    }
    if (row.estimate) {
      const double cx = layout.x(row.estimate->value);
      // An estimate without both bounds still gets a diamond, 8 pixels wide, whose width then says
      // nothing about precision.
      double left = cx - 4.0;
      double right = cx + 4.0;
      if (row.lower && row.upper) {
        // Only the side corners are clipped; the top and bottom ones stay at the estimate.
        left = layout.clippedX(row.lower->value);
        right = layout.clippedX(row.upper->value);
      }
      const double half = 7.0;
      svg.element("polygon",
                  {{"class", "pooled-diamond"},
                   {"points", text::coordinate(left) + ',' + text::coordinate(y) + ' ' +
                                  text::coordinate(cx) + ',' + text::coordinate(y - half) + ' ' +
                                  text::coordinate(right) + ',' + text::coordinate(y) + ' ' +
                                  text::coordinate(cx) + ',' + text::coordinate(y + half)},
                   {"fill", fixed ? "#000" : "#fff"},
                   {"stroke", "#000"},
                   {"stroke-width", "1.2"}});
      if (row.lower && row.upper) {
        // Infinite bounds are the case to think of: chooseAxis passes over them, so the axis ends
        // short of them and the diamond's corner stops at the edge. The extra line then carries
        // the arrow that tells the reader so.
        const bool low = row.lower->value < layout.axis.low;
        const bool high = row.upper->value > layout.axis.high;
        if (low || high) {
          out += "<g stroke=\"#000\">";
          interval(svg, layout, "pooled-interval", markerId, y, row.lower->value, row.upper->value,
                   {});
          out += "</g>";
        }
      }
    }
    out += "<g font-size=\"11\">";
    valueTexts(svg, y, {}, row.estimate, row.lower, row.upper, "pooled-");
    out += "</g></g>";
  }
}

// The line of no effect and the dashed line at the first pooled estimate,
// from y1 to y2 of one part of the plot.
void verticalLines(Svg& svg, const ForestPlot& plot, const Layout& layout, double top,
                   double bottom) {
  // Called once for each part with that part's own y range, so that the pieces join into one line
  // down the figure. No clipping is needed, as 0 is always in the core.
  svg.element("line", {{"class", "zero-line"},
                       {"x1", text::coordinate(layout.x(0.0))},
                       {"x2", text::coordinate(layout.x(0.0))},
                       {"y1", text::coordinate(top)},
                       {"y2", text::coordinate(bottom)},
                       {"stroke", "#555"},
                       {"stroke-width", "1"}});
  // The first pooled row alone decides the dashed line; if it has no estimate, a later row does
  // not take its place.
  if (!plot.pooled.empty() && plot.pooled.front().estimate) {
    const double x = layout.x(plot.pooled.front().estimate->value);
    svg.element("line", {{"class", "pooled-line"},
                         {"x1", text::coordinate(x)},
                         {"x2", text::coordinate(x)},
                         {"y1", text::coordinate(top)},
                         {"y2", text::coordinate(bottom)},
                         {"stroke", "#000"},
                         {"stroke-width", "1"},
                         {"stroke-dasharray", "5 3"}});
  }
}

// Belongs in the foot, the one part whose y axisY refers to. The group's stroke is meant for the
// lines, so each text sets stroke to none, or its letters would be outlined.
void axis(Svg& svg, const ForestPlot& plot, const Layout& layout) {
  std::string& out = svg.out();
  out += "<g class=\"axis\" stroke=\"#000\" font-size=\"11\">";
  svg.element("line", {{"class", "axis-line"},
                       {"x1", text::coordinate(G::kAxisLeft)},
                       {"x2", text::coordinate(G::kAxisRight)},
                       {"y1", text::coordinate(layout.axisY)},
                       {"y2", text::coordinate(layout.axisY)}});
  for (double tick : layout.axis.ticks) {
    const std::string x = text::coordinate(layout.x(tick));
    // The same string serves as the visible label and as data-value, so the two cannot differ in
    // rounding.
    const std::string label = layout.axis.tickLabel(tick);
    svg.element("line", {{"class", "tick"},
                         {"data-value", label},
                         {"x1", x},
                         {"x2", x},
                         {"y1", text::coordinate(layout.axisY)},
                         {"y2", text::coordinate(layout.axisY + 5.0)}});
    svg.text({{"class", "tick-label"},
              {"x", x},
              {"y", text::coordinate(layout.axisY + 18.0)},
              {"text-anchor", "middle"},
              {"stroke", "none"}},
             label);
  }
  svg.text({{"class", "axis-label"},
            {"x", text::coordinate((G::kAxisLeft + G::kAxisRight) / 2.0)},
            {"y", text::coordinate(layout.axisY + 38.0)},
            {"text-anchor", "middle"},
            {"stroke", "none"}},
           plot.axisLabel);
  out += "</g>";
}

// The opening tag of one part of the drawing.
std::string svgStart(std::string_view cls, double height) {
  // Width and height equal the viewBox, so one unit is one pixel in every part and the columns
  // line up. `cls` goes in as it is and must be a plain class name.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"forest " + std::string(cls) +
         "\" width=\"" + text::coordinate(G::kWidth) + "\" height=\"" + text::coordinate(height) +
         "\" viewBox=\"0 0 " + text::coordinate(G::kWidth) + ' ' + text::coordinate(height) +
         "\" font-family=\"DejaVu Sans Mono, Liberation Mono, monospace\">";
}

}  // namespace

std::string renderForestPlot(const ForestPlot& plot) {
  // Must come before any output, since even the headings' drawing has vertical lines placed by the
  // axis.
  const Layout layout = layOut(plot);
  // Both ids start with the plot's own id, which keeps the markers and patterns of several plots
  // in one page apart, provided their ids differ.
  const std::string markerId = plot.id + "-arrow";
  // The pattern is two rows high and fills only the upper one, so rows 0, 2, 4 of a chunk are
  // shaded. It starts anew at the top of each chunk.
  const std::string stripesId = plot.id + "-stripes";
  double heaviest = 0.0;
  for (const ForestRow& row : plot.rows) {
    // Taken over all rows, not chunk by chunk, so that squares in different chunks can be
    // compared. Infinite or NaN weights are passed over, as one of them would spoil every other
    // size.
    if (row.weight && std::isfinite(*row.weight)) heaviest = std::max(heaviest, *row.weight);
  }
  Svg svg;
  std::string& out = svg.out();
  out += "<figure class=\"plot\" id=\"" + text::escaped(plot.id) + "\"><figcaption>";
  text::appendEscaped(out, plot.title);
  out += "</figcaption><div class=\"plot-frame\" role=\"img\" aria-label=\"";
  text::appendEscaped(out, plot.title);
  out += "\">";

  // The headings, with the markers and the stripes every part uses.
  out += svgStart("forest-head", G::kTop);
  out += "<defs><marker id=\"" + text::escaped(markerId) +
         "\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"8\" markerHeight=\"8\" "
         "markerUnits=\"userSpaceOnUse\" orient=\"auto-start-reverse\"><path d=\"M0,0L10,5L0,10z\" "
         "fill=\"#000\"/></marker><pattern id=\"" +
         text::escaped(stripesId) + "\" width=\"8\" height=\"" +
         text::coordinate(2 * G::kRowHeight) +
         "\" patternUnits=\"userSpaceOnUse\"><rect width=\"8\" height=\"" +
         text::coordinate(G::kRowHeight) + "\" fill=\"#f1f1f1\"/></pattern></defs>";
  out += "<g class=\"headings\" font-size=\"11\" font-weight=\"bold\" text-anchor=\"end\">";
  svg.text({{"x", text::coordinate(kStudyColumn)}, {"y", text::coordinate(kHeadingY)}},
           plot.studyHeading);
  svg.text({{"x", text::coordinate(kEstimateColumn)}, {"y", text::coordinate(kHeadingY)}},
           plot.estimateLabel);
  svg.text({{"x", text::coordinate(kLowerColumn)}, {"y", text::coordinate(kHeadingY)}},
           plot.lowerLabel);
  svg.text({{"x", text::coordinate(kUpperColumn)}, {"y", text::coordinate(kHeadingY)}},
           plot.upperLabel);
  out += "</g>";
  // A stub of 4 pixels at the bottom edge, which leads the lines into the first chunk.
  verticalLines(svg, plot, layout, G::kTop - 4.0, G::kTop);
  out += "</svg>";

  // The study rows, a chunk at a time.
  for (size_t begin = 0; begin < plot.rows.size(); begin += G::kChunkRows) {
    // The last chunk may be shorter: with chunks of 100, 250 rows would give 100, 100 and 50.
    const size_t end = std::min(plot.rows.size(), begin + G::kChunkRows);
    const double height = static_cast<double>(end - begin) * G::kRowHeight;
    // The height announced to the browser is that of the drawing inside, so the page keeps its
    // length while a chunk is not laid out and does not jump when it is.
    out += "<div class=\"plot-rows\" style=\"contain-intrinsic-size:auto " +
           text::coordinate(height) + "px\">";
    out += svgStart("forest-rows", height);
    // The background comes first, then the vertical lines, then the rows; any other order would
    // hide marks beneath the stripes.
    svg.element("rect", {{"class", "stripes"},
                         {"x", "0"},
                         {"y", "0"},
                         {"width", text::coordinate(G::kWidth)},
                         {"height", text::coordinate(height)},
                         {"fill", "url(#" + stripesId + ")"}});
    verticalLines(svg, plot, layout, 0.0, height);
    out += "<g text-anchor=\"end\">";
    studyRows(svg, plot, layout, markerId, begin, end, heaviest);
    out += "</g></svg></div>";
  }

  // The pooled rows and the axis.
  out += svgStart("forest-foot", layout.footHeight);
  // The lines stop at the axis and are written before the pooled rows, so that the diamonds lie
  // over them.
  verticalLines(svg, plot, layout, 0.0, layout.axisY);
  axis(svg, plot, layout);
  // Opened after the axis because pooledRows relies on the anchor for its labels and value
  // columns.
  out += "<g text-anchor=\"end\">";
  pooledRows(svg, plot, layout, markerId);
  out += "</g></svg></div></figure>";
  return out;
}

}  // namespace draw
