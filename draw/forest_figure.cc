/*
 * Draws a forest plot as one standalone SVG string, and supplies the font list, the opening tag
 * and the arrow marker that figures share. forestFigure first measures the texts of all rows and
 * gathers their values, because the column positions, the axis and the document's size must be
 * known before the opening tag is written. It then appends headings, reference lines, rows and
 * axis to a single buffer, written both directly through `out` and through the helpers of Svg. SVG
 * paints in document order, so the order of these calls also decides which mark covers which.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw/figure_parts.h"
#include "draw/figures.h"
#include "draw/svg.h"
#include "text/html.h"
#include "text/number.h"

namespace draw {
namespace {

// Lengths in pixels. kFont is both the size given to textWidth and the font-size svgOpen writes,
// so columns are measured at the size at which they are drawn.
constexpr double kFont = 12.0;
constexpr double kRow = 20.0;
constexpr double kMargin = 12.0;
constexpr double kPlotWidth = 320.0;
constexpr double kGap = 16.0;
constexpr double kLargestSquare = 14.0;
constexpr double kLongestLabel = 420.0;  // wider labels end in "…" (the full name in a title)

std::string c(double v) { return text::coordinate(v); }

bool finite(double v) { return std::isfinite(v); }

}  // namespace

// Fonts every system has, and the East Asian ones for a Chinese figure.
std::string figureFonts(std::string_view language) {
  // The names with spaces stand in single quotes because svgOpen puts the list inside a
  // double-quoted attribute.
  std::string fonts = "Arial, Helvetica, 'Liberation Sans', 'DejaVu Sans'";
  // An exact comparison: "en-GB" would get the longer list too.
  if (language != "en") {
    fonts += ", 'Noto Sans CJK TC', 'Microsoft JhengHei', 'PingFang TC', 'Heiti TC'";
  }
  return fonts + ", sans-serif";
}

// Leaves the element open: the caller appends its content and the closing tag, as forestFigure
// does at its end. The viewBox equals the size, so one unit is one pixel at the natural size.
std::string svgOpen(double width, double height, std::string_view language, std::string_view title,
                    std::string_view cls) {
  Svg svg;
  std::string& out = svg.out();
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"figure ";
  text::appendEscaped(out, cls);
  out += "\" width=\"" + c(width) + "\" height=\"" + c(height) + "\" viewBox=\"0 0 " + c(width) +
         ' ' + c(height) + "\" font-family=\"" + figureFonts(language) + "\" font-size=\"" +
         c(kFont) + "\" xml:lang=\"";
  text::appendEscaped(out, language);
  out += "\">";
  svg.element("title", {}, title, true);
  svg.element("rect", {{"class", "background"},
                       {"x", "0"},
                       {"y", "0"},
                       {"width", c(width)},
                       {"height", c(height)},
                       {"fill", "#fff"}});
  return svg.take();
}

// One marker serves both ends of a line, since auto-start-reverse turns it round at marker-start.
// The 10-unit box is drawn 7 pixels wide, so refX 9 lets the tip stand 0.7 pixels past the line's
// end. forestFigure builds its references from the same id and the suffix "-arrow"; the two must
// stay alike.
std::string arrowMarker(std::string_view id) {
  return "<defs><marker id=\"" + text::escaped(id) +
         "-arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"7\" "
         "markerHeight=\"7\" markerUnits=\"userSpaceOnUse\" orient=\"auto-start-reverse\"><path "
         "d=\"M0,0L10,5L0,10z\" fill=\"#000\"/></marker></defs>";
}

// Rows appear in the order given, except that notes are stacked below the axis wherever they stand
// in the list.
std::string forestFigure(const ForestFigure& figure, std::string_view id) {
  // The columns' widths from their texts.
  double labelWidth = textWidth(figure.labelHeading, kFont);
  std::vector<double> extraWidths;
  for (const std::string& h : figure.extraHeadings) extraWidths.push_back(textWidth(h, kFont));
  double effectWidth = textWidth(figure.effectHeading, kFont);
  double weightWidth = textWidth(figure.weightHeading, kFont);
  // Starting with 0 keeps the line of no effect in the range even when all estimates lie on one
  // side; on a logarithmic axis 0 is the ratio 1.
  std::vector<double> core{0.0};
  std::vector<double> reach;
  double heaviest = 0.0;
  for (const FigureRow& row : figure.rows) {
    if (row.kind == RowKind::note) continue;
    // textWidth knows nothing of font weight, so labels drawn bold are taken as 8 % wider: 100
    // pixels count as 108.
    const bool bold = row.kind != RowKind::study && row.kind != RowKind::prediction;
    labelWidth = std::max(labelWidth, textWidth(row.label, kFont) * (bold ? 1.08 : 1.0));
    // Cells beyond the number of extra headings have no column; they are neither measured here nor
    // drawn below.
    for (std::size_t i = 0; i < row.cells.size() && i < extraWidths.size(); ++i) {
      extraWidths[i] = std::max(extraWidths[i], textWidth(row.cells[i], kFont));
    }
    effectWidth = std::max(effectWidth, textWidth(row.effectText, kFont));
    weightWidth = std::max(weightWidth, textWidth(row.weightText, kFont));
    if (row.kind == RowKind::study) {
      core.push_back(row.estimate);
      reach.push_back(row.lower);
      reach.push_back(row.upper);
      if (finite(row.weight) && row.weight > 0) heaviest = std::max(heaviest, row.weight);
    } else if (row.kind == RowKind::prediction) {
      // A prediction interval may be very wide, so its bounds only extend the range as reach and
      // cannot squeeze the studies.
      reach.push_back(row.lower);
      reach.push_back(row.upper);
    } else {
      // Diamonds belong to the core with both bounds. Subgroup headings take this branch too and
      // by default hand over NaN, which the scale functions must therefore tolerate.
      core.push_back(row.estimate);
      core.push_back(row.lower);
      core.push_back(row.upper);
    }
  }
  // The same limit as in the fitText call below, so that a cut label fits its column.
  labelWidth = std::min(labelWidth, kLongestLabel);
  const Scale scale = figure.logarithmic ? logScale(core, reach) : linearScale(core, reach);

  const double xLabel = kMargin;
  double x = xLabel + labelWidth + kGap;
  std::vector<double> xExtra;
  for (double w : extraWidths) {
    xExtra.push_back(x);
    x += w + kGap;
  }
  // With a label column of 100, no extra columns, an effect column of 120 and a weight column of
  // 50, the plot runs from 128 to 448, the effects end at 584, the weights at 650, and the width
  // is 662.
  const double xPlot0 = x;
  const double xPlot1 = x + kPlotWidth;
  const double xEffect = xPlot1 + kGap + effectWidth;   // right-aligned
  const double xWeight = xEffect + kGap + weightWidth;  // right-aligned
  const double width = xWeight + kMargin;
  // Notes run across all columns, so a long one widens the document but leaves the columns and the
  // heading rule alone. The 11 here must match the font-size the notes are drawn with.
  double noteWidth = 0.0;
  for (const FigureRow& row : figure.rows) {
    if (row.kind == RowKind::note) noteWidth = std::max(noteWidth, textWidth(row.label, 11.0));
  }
  const double totalWidth = std::max(width, kMargin * 2 + noteWidth);

  const double yTitle = 20.0;
  const double yHeading = 46.0;
  const double yRows = 58.0;
  std::size_t drawnRows = 0;
  for (const FigureRow& row : figure.rows) drawnRows += row.kind == RowKind::note ? 0 : 1;
  // Five drawn rows put the axis at 58 + 100 + 6 = 164. With the favours texts and two notes, the
  // notes start at 164 + 68 = 232 and the height is 232 + 32 + 12 = 276.
  const double yAxis = yRows + static_cast<double>(drawnRows) * kRow + 6.0;
  std::size_t notes = figure.rows.size() - drawnRows;
  const bool favours = !figure.favoursLeft.empty() || !figure.favoursRight.empty();
  // The axis label stands at yAxis + 36 and the favours texts at yAxis + 52; the extra 16 keeps
  // the notes clear of the latter.
  const double yNotes = yAxis + 52.0 + (favours ? 16.0 : 0.0);
  const double height = yNotes + static_cast<double>(notes) * 16.0 + kMargin;

  // Row values are already on the drawn scale, so this linear mapping serves the logarithmic axis
  // as well. px may give a position outside the plot; clipped moves it to the nearer edge.
  const auto px = [&](double v) { return scale.at(v, xPlot0, xPlot1); };
  const auto clipped = [&](double v) { return std::clamp(px(v), xPlot0, xPlot1); };

  Svg svg;
  std::string& out = svg.out();
  out += svgOpen(totalWidth, height, figure.language, figure.title, "forest-figure");
  out += arrowMarker(id);
  svg.text({{"class", "figure-title"},
            {"x", c(kMargin)},
            {"y", c(yTitle)},
            {"font-size", "14"},
            {"font-weight", "bold"}},
           figure.title);
  // The headings.
  out += "<g class=\"headings\" font-weight=\"bold\">";
  svg.text({{"x", c(xLabel)}, {"y", c(yHeading)}}, figure.labelHeading);
  for (std::size_t i = 0; i < figure.extraHeadings.size(); ++i) {
    svg.text({{"class", "extra-heading"}, {"x", c(xExtra[i])}, {"y", c(yHeading)}},
             figure.extraHeadings[i]);
  }
  svg.text({{"x", c(xEffect)}, {"y", c(yHeading)}, {"text-anchor", "end"}}, figure.effectHeading);
  svg.text({{"x", c(xWeight)}, {"y", c(yHeading)}, {"text-anchor", "end"}}, figure.weightHeading);
  out += "</g>";
  svg.element("line", {{"x1", c(kMargin)},
                       {"x2", c(width - kMargin)},
                       {"y1", c(yHeading + 6)},
                       {"y2", c(yHeading + 6)},
                       {"stroke", "#000"},
                       {"stroke-width", "0.8"}});

  // The line of no effect and the dashed line at the pooled estimate.
  if (0.0 >= scale.low && 0.0 <= scale.high) {
    svg.element("line", {{"class", "null-line"},
                         {"data-value", figure.logarithmic ? "1" : "0"},
                         {"x1", c(px(0.0))},
                         {"x2", c(px(0.0))},
                         {"y1", c(yRows)},
                         {"y2", c(yAxis)},
                         {"stroke", "#000"},
                         {"stroke-width", "1"}});
  }
  // The default of kNone fails the finite test and leaves the dashed line out.
  if (finite(figure.pooled) && figure.pooled >= scale.low && figure.pooled <= scale.high) {
    svg.element("line", {{"class", "pooled-line"},
                         {"x1", c(px(figure.pooled))},
                         {"x2", c(px(figure.pooled))},
                         {"y1", c(yRows)},
                         {"y2", c(yAxis)},
                         {"stroke", "#555"},
                         {"stroke-width", "1"},
                         {"stroke-dasharray", "4 3"}});
  }

  // The rows.
  const std::string arrow = "url(#" + std::string(id) + "-arrow)";
  // Two counters, because headings and diamonds take up a line without being studies. For a
  // heading followed by two studies, the second study has index 1 but drawn 2, so its middle is at
  // 58 + 40 + 10 = 108.
  std::size_t index = 0;  // of the study rows
  std::size_t drawn = 0;
  double yNote = yNotes;
  for (const FigureRow& row : figure.rows) {
    // Handled before `drawn` is raised, so that a note leaves no gap among the rows. The advance
    // of 16 must match the share of each note in `height`.
    if (row.kind == RowKind::note) {
      svg.text({{"class", row.noteClass.empty() ? std::string("note") : row.noteClass},
                {"x", c(kMargin)},
                {"y", c(yNote + 4)},
                {"font-size", "11"}},
               row.label);
      yNote += 16.0;
      continue;
    }
    const double y = yRows + static_cast<double>(drawn) * kRow + kRow / 2.0;
    ++drawn;
    // Text is placed by its baseline; 4 pixels below the middle centres it by eye on the row's
    // marks.
    const double baseline = y + 4.0;
    const bool study = row.kind == RowKind::study;
    const std::string number = std::to_string(index);
    const std::string shown = fitText(row.label, kLongestLabel, kFont);
    // Writes `shown`, the possibly shortened label, and adds data-index for studies alone, so that
    // a search by index finds no heading or pooled row.
    const auto labelText = [&](std::string_view cls, bool bold) {
      out += "<text class=\"";
      out += cls;
      out += '"';
      if (study) out += " data-index=\"" + number + '"';
      out += " x=\"" + c(xLabel) + "\" y=\"" + c(baseline) + '"';
      if (bold) out += " font-weight=\"bold\"";
      out += '>';
      text::appendEscaped(out, shown);
      out += "</text>";
    };
    // An empty text writes no element at all. `at` is the right edge, as the text is anchored at
    // its end.
    const auto rightText = [&](std::string_view cls, double at, const std::string& content) {
      if (content.empty()) return;
      if (study) {
        svg.text({{"class", std::string(cls)},
                  {"data-index", number},
                  {"x", c(at)},
                  {"y", c(baseline)},
                  {"text-anchor", "end"}},
                 content);
      } else {
        svg.text({{"class", std::string(cls)},
                  {"x", c(at)},
                  {"y", c(baseline)},
                  {"text-anchor", "end"},
                  {"font-weight", row.kind == RowKind::prediction ? "normal" : "bold"}},
                 content);
      }
    };
    // A line from lower to upper, arrows where it runs past the axis.
    const auto interval = [&](std::string_view cls, double lower, double upper) {
      // A missing or infinite bound draws nothing. Neither does an interval wholly off the axis,
      // which clipping would shrink to a point at the edge. On an axis from -1 to 1, the interval
      // -3 to 0.5 starts at the left edge with an arrow and ends plainly at 0.5.
      if (!finite(lower) || !finite(upper)) return;
      if (upper < scale.low || lower > scale.high) return;
      out += "<line class=\"";
      out += cls;
      out += '"';
      if (study) out += " data-index=\"" + number + '"';
      out += " x1=\"" + c(clipped(lower)) + "\" x2=\"" + c(clipped(upper)) + "\" y1=\"" + c(y) +
             "\" y2=\"" + c(y) + "\" stroke=\"#000\" stroke-width=\"1\"";
      if (lower < scale.low) out += " marker-start=\"" + arrow + "\" data-clipped-low=\"true\"";
      if (upper > scale.high) out += " marker-end=\"" + arrow + "\" data-clipped-high=\"true\"";
      out += "/>";
    };
    switch (row.kind) {
      case RowKind::study: {
        out += "<g class=\"study-row\" data-index=\"" + number + "\">";
        if (shown != row.label) {  // the whole name where the label is cut
          out += "<title>";
          text::appendEscaped(out, row.label);
          out += "</title>";
        }
        labelText("study-label", false);
        for (std::size_t i = 0; i < row.cells.size() && i < xExtra.size(); ++i) {
          svg.text({{"class", "study-cell"},
                    {"data-index", number},
                    {"x", c(xExtra[i])},
                    {"y", c(baseline)}},
                   row.cells[i]);
        }
        interval("study-ci", row.lower, row.upper);
        // A square off the axis is left out, not moved to the edge, where it would show a wrong
        // estimate.
        if (finite(row.estimate) && row.estimate >= scale.low && row.estimate <= scale.high) {
          // The square root makes the area follow the weight: at a heaviest weight of 40, a weight
          // of 10 gets half the side, 7 pixels. The minimum of 3 keeps light studies visible, and
          // a study without a usable weight gets a fixed 5.
          const double side =
              finite(row.weight) && heaviest > 0
                  ? std::max(3.0, kLargestSquare * std::sqrt(std::max(0.0, row.weight) / heaviest))
                  : 5.0;
          svg.element("rect", {{"class", "study-square"},
                               {"data-index", number},
                               {"x", c(px(row.estimate) - side / 2)},
                               {"y", c(y - side / 2)},
                               {"width", c(side)},
                               {"height", c(side)},
                               {"fill", "#3a3a3a"}});
        }
        rightText("study-effect", xEffect, row.effectText);
        rightText("study-weight", xWeight, row.weightText);
        out += "</g>";
        ++index;
        break;
      }
      case RowKind::groupHeading:
        labelText("subgroup-heading", true);
        break;
      case RowKind::subtotal:
      case RowKind::overall: {
        const bool overall = row.kind == RowKind::overall;
        out += std::string("<g class=\"pooled-row\" data-kind=\"") +
               (overall ? "overall" : "subtotal") + "\">";
        labelText("pooled-label", true);
        // All three values are needed for the shape. Its corners run left, top, right, bottom; the
        // left and right ones are the bounds, clipped to the plot.
        if (finite(row.estimate) && finite(row.lower) && finite(row.upper)) {
          const double half = 6.0;
          const double mid = clipped(row.estimate);
          svg.element("polygon", {{"class", "pooled-diamond"},
                                  {"data-kind", overall ? "overall" : "subtotal"},
                                  {"points", c(clipped(row.lower)) + ',' + c(y) + ' ' + c(mid) +
                                                 ',' + c(y - half) + ' ' + c(clipped(row.upper)) +
                                                 ',' + c(y) + ' ' + c(mid) + ',' + c(y + half)},
                                  {"fill", overall ? "#000" : "#777"},
                                  {"stroke", "#000"}});
          // A clipped corner alone would look like a bound at the axis' end, so the interval is
          // drawn over the diamond to add the arrows.
          if (row.lower < scale.low || row.upper > scale.high) {
            interval("pooled-ci", row.lower, row.upper);
          }
        }
        rightText("pooled-effect", xEffect, row.effectText);
        rightText("pooled-weight", xWeight, row.weightText);
        out += "</g>";
        break;
      }
      case RowKind::prediction:
        out += "<g class=\"prediction-row\">";
        labelText("prediction-label", false);
        interval("prediction-interval", row.lower, row.upper);
        // Short upright caps mark the bounds that lie on the axis; a bound beyond it already has
        // its arrow from interval.
        if (finite(row.lower) && finite(row.upper)) {
          for (double end : {row.lower, row.upper}) {
            if (end < scale.low || end > scale.high) continue;
            svg.element("line", {{"x1", c(px(end))},
                                 {"x2", c(px(end))},
                                 {"y1", c(y - 4)},
                                 {"y2", c(y + 4)},
                                 {"stroke", "#000"}});
          }
        }
        rightText("prediction-effect", xEffect, row.effectText);
        out += "</g>";
        break;
      // Notes have left the loop body above; the case is here so that the switch names each
      // RowKind.
      case RowKind::note:
        break;
    }
  }

  // The axis.
  out += "<g class=\"axis\">";
  svg.element("line", {{"class", "axis-line"},
                       {"x1", c(xPlot0)},
                       {"x2", c(xPlot1)},
                       {"y1", c(yAxis)},
                       {"y2", c(yAxis)},
                       {"stroke", "#000"}});
  // Labels are taken by the index of the tick, so the scale must hold one label for each tick.
  for (std::size_t i = 0; i < scale.ticks.size(); ++i) {
    const std::string tx = c(px(scale.ticks[i]));
    svg.element("line", {{"class", "tick"},
                         {"data-value", scale.labels[i]},
                         {"x1", tx},
                         {"x2", tx},
                         {"y1", c(yAxis)},
                         {"y2", c(yAxis + 5)},
                         {"stroke", "#000"}});
    svg.text({{"class", "tick-label"}, {"x", tx}, {"y", c(yAxis + 18)}, {"text-anchor", "middle"}},
             scale.labels[i]);
  }
  svg.text({{"class", "axis-label"},
            {"x", c((xPlot0 + xPlot1) / 2)},
            {"y", c(yAxis + 36)},
            {"text-anchor", "middle"}},
           figure.axisLabel);
  if (favours) {
    // The two texts stand back to back, 6 pixels to either side of the line of no effect.
    const double xNull = std::clamp(px(0.0), xPlot0, xPlot1);
    svg.text({{"class", "favours-left"},
              {"x", c(xNull - 6)},
              {"y", c(yAxis + 52)},
              {"text-anchor", "end"},
              {"font-size", "11"}},
             figure.favoursLeft);
    svg.text({{"class", "favours-right"},
              {"x", c(xNull + 6)},
              {"y", c(yAxis + 52)},
              {"font-size", "11"}},
             figure.favoursRight);
  }
  // Closes the axis group and the svg element that svgOpen left open.
  out += "</g></svg>";
  return svg.take();
}

}  // namespace draw
