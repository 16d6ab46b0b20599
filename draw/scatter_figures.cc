/*
 * Draws two standalone SVG figures: effects against standard errors with a shaded funnel, and
 * effects against a moderator as bubbles with an optional fitted line and band. Each function
 * gathers the values that must fit, derives its scales from them, then writes title, shading, axes
 * and points in that order, so that later marks cover earlier ones. Both use the same frame and
 * axis helper. Markup appended directly to svg.out() is interleaved with calls on svg, so
 * statement order is also document order.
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

// Takes pixels, not data values: map a value through x or y first.
std::string c(double v) { return text::coordinate(v); }

// One frame serves both figures: a plot area of 478 by 312 pixels, with the title above it, the y
// labels to its left, and the x label and legend below.
constexpr double kWidth = 580.0;
constexpr double kHeight = 440.0;
constexpr double kLeft = 78.0;
constexpr double kRight = 556.0;
constexpr double kTop = 44.0;
constexpr double kBottom = 356.0;

// The x axis along the bottom and the y axis along the left, with ticks.
void axes(Svg& svg, const Scale& xScale, const Scale& yScale, bool yDown, std::string_view xLabel,
          std::string_view xClass, std::string_view yLabel, std::string_view yClass) {
  std::string& out = svg.out();
  const auto x = [&](double v) { return xScale.at(v, kLeft, kRight); };
  const auto y = [&](double v) {
    // Swapping the two pixel ends flips the axis: with yDown the low end is at the top, otherwise
    // at the bottom. The flag must agree with the caller's own y mapping, or ticks and points
    // would no longer match.
    return yDown ? yScale.at(v, kTop, kBottom) : yScale.at(v, kBottom, kTop);
  };
  out += "<g class=\"axis\">";
  svg.element("line", {{"x1", c(kLeft)},
                       {"x2", c(kRight)},
                       {"y1", c(kBottom)},
                       {"y2", c(kBottom)},
                       {"stroke", "#000"}});
  // Ticks and labels are parallel lists. On a logarithmic scale the position comes from the
  // logarithm while data-value and the label show the ratio.
  for (std::size_t i = 0; i < xScale.ticks.size(); ++i) {
    const std::string tx = c(x(xScale.ticks[i]));
    svg.element("line", {{"class", "tick x-tick"},
                         {"data-value", xScale.labels[i]},
                         {"x1", tx},
                         {"x2", tx},
                         {"y1", c(kBottom)},
                         {"y2", c(kBottom + 5)},
                         {"stroke", "#000"}});
    svg.text(
        {{"class", "tick-label"}, {"x", tx}, {"y", c(kBottom + 18)}, {"text-anchor", "middle"}},
        xScale.labels[i]);
  }
  svg.element("line", {{"x1", c(kLeft)},
                       {"x2", c(kLeft)},
                       {"y1", c(kTop)},
                       {"y2", c(kBottom)},
                       {"stroke", "#000"}});
  for (std::size_t i = 0; i < yScale.ticks.size(); ++i) {
    const std::string ty = c(y(yScale.ticks[i]));
    svg.element("line", {{"class", "tick y-tick"},
                         {"data-value", yScale.labels[i]},
                         {"x1", c(kLeft - 5)},
                         {"x2", c(kLeft)},
                         {"y1", ty},
                         {"y2", ty},
                         {"stroke", "#000"}});
    svg.text({{"class", "tick-label"},
              {"x", c(kLeft - 8)},
              {"y", c(y(yScale.ticks[i]) + 4)},
              {"text-anchor", "end"}},
             yScale.labels[i]);
  }
  svg.text({{"class", std::string(xClass)},
            {"x", c((kLeft + kRight) / 2)},
            {"y", c(kBottom + 38)},
            {"text-anchor", "middle"}},
           xLabel);
  // The text is placed at the origin because rotation turns about that point. The translation then
  // carries it to x 20, y 200, halfway down the axis.
  svg.text({{"class", std::string(yClass)},
            {"x", "0"},
            {"y", "0"},
            {"text-anchor", "middle"},
            {"transform", "translate(20 " + c((kTop + kBottom) / 2) + ") rotate(-90)"}},
           yLabel);
  out += "</g>";
}

void titleAndLegend(Svg& svg, std::string_view title, std::string_view legend) {
  svg.text({{"class", "figure-title"},
            {"x", "12"},
            {"y", "22"},
            {"font-size", "14"},
            {"font-weight", "bold"}},
           title);
  // An empty legend leaves no element behind. Otherwise its baseline is at 424, below the x label
  // at 394.
  if (!legend.empty()) {
    svg.text({{"class", "legend"}, {"x", "12"}, {"y", c(kHeight - 16)}, {"font-size", "11"}},
             legend);
  }
}

}  // namespace

std::string funnelFigure(const FunnelFigure& figure, std::string_view id) {
  (void)id;
  double seMax = 0.0;
  for (const FunnelFigurePoint& p : figure.points) {
    // One infinite error would otherwise stretch the axis without bound.
    if (std::isfinite(p.standardError)) seMax = std::max(seMax, p.standardError);
  }
  // With no points, or with errors that are all 0, an axis up to 1 still gives the funnel a
  // height.
  if (!(seMax > 0)) seMax = 1.0;
  const std::vector<double> seCore{0.0, seMax};
  const Scale yScale = linearScale(seCore, {});
  const double seBottom = yScale.high;
  const double z = figure.quantile;
  // In logarithmic mode pooled and the effects must already be logarithms, as logScale expects.
  // There the limits are straight lines too: pooled 0, z 1.96 and seBottom 0.5 give -0.98 and
  // 0.98, ratios of about 0.375 and 2.66.
  std::vector<double> xCore{figure.pooled, figure.pooled - z * seBottom,
                            figure.pooled + z * seBottom};
  for (const FunnelFigurePoint& p : figure.points) xCore.push_back(p.effect);
  const Scale xScale = figure.logarithmic ? logScale(xCore, {}) : linearScale(xCore, {});
  const auto x = [&](double v) { return xScale.at(v, kLeft, kRight); };
  const auto y = [&](double se) { return yScale.at(se, kTop, kBottom); };

  Svg svg;
  std::string& out = svg.out();
  out += svgOpen(kWidth, kHeight, figure.language, figure.title, "funnel-figure");
  titleAndLegend(svg, figure.title, figure.legend);
  // The pseudo-confidence region: pooled ∓ z · se at every se.
  const std::string region = c(x(figure.pooled - z * seBottom)) + ',' + c(y(seBottom)) + ' ' +
                             c(x(figure.pooled)) + ',' + c(y(0.0)) + ' ' +
                             c(x(figure.pooled + z * seBottom)) + ',' + c(y(seBottom));
  // Three corners are enough because a polygon closes itself. It has an opaque fill, so it must
  // come before the pooled line, the axes and the points.
  svg.element("polygon", {{"class", "funnel-region"},
                          {"points", region},
                          {"fill", "#ececec"},
                          {"stroke", "#666"},
                          {"stroke-dasharray", "4 3"}});
  svg.element("line", {{"class", "funnel-pooled"},
                       {"x1", c(x(figure.pooled))},
                       {"x2", c(x(figure.pooled))},
                       {"y1", c(y(0.0))},
                       {"y2", c(y(seBottom))},
                       {"stroke", "#000"}});
  axes(svg, xScale, yScale, true, figure.effectLabel, "axis-label x-label", figure.errorLabel,
       "axis-label y-label");
  out += "<g class=\"funnel-points\" stroke=\"#000\">";
  std::size_t index = 0;
  for (const FunnelFigurePoint& p : figure.points) {
    // The index counts filled and ordinary points together, so data-index is the position in
    // figure.points.
    const std::string number = std::to_string(index++);
    out += "<circle class=\"";
    // Filled points are the white ones and the others are dark. The class here and the fill colour
    // below depend on the same flag and must change together.
    out += p.filled ? "funnel-filled" : "funnel-study";
    out += "\" data-index=\"" + number + "\" cx=\"" + c(x(p.effect)) + "\" cy=\"" +
           c(y(p.standardError)) + "\" r=\"4\" fill=\"" + (p.filled ? "#fff" : "#222") + "\">";
    out += "<title>";
    // The label goes into hand-built markup, so it has to be escaped here.
    text::appendEscaped(out, p.label);
    out += "</title></circle>";
  }
  out += "</g></svg>";
  return svg.take();
}

std::string bubbleFigure(const BubbleFigure& figure, std::string_view id) {
  (void)id;
  std::vector<double> xs, ys, reach;
  double heaviest = 0.0;
  for (const BubblePoint& p : figure.points) {
    xs.push_back(p.moderator);
    ys.push_back(p.effect);
    if (std::isfinite(p.weight)) heaviest = std::max(heaviest, p.weight);
  }
  // The fit must be fully in view, so it joins the core values. The bounds go in as reach, which
  // can widen the axis only to a limited extent, so a very wide band does not squash the bubbles.
  for (const BubbleLinePoint& p : figure.line) {
    ys.push_back(p.fit);
    reach.push_back(p.lower);
    reach.push_back(p.upper);
  }
  const Scale xScale = linearScale(xs, {});
  const Scale yScale = figure.logarithmic ? logScale(ys, reach) : linearScale(ys, reach);
  const auto x = [&](double v) { return xScale.at(v, kLeft, kRight); };
  // Band bounds may lie beyond the axis for that reason. Clamping flattens them against the
  // frame's edge instead of letting them run over the title or labels.
  const auto y = [&](double v) { return std::clamp(yScale.at(v, kBottom, kTop), kTop, kBottom); };

  Svg svg;
  std::string& out = svg.out();
  out += svgOpen(kWidth, kHeight, figure.language, figure.title, "bubble-figure");
  titleAndLegend(svg, figure.title, figure.legend);
  // A line needs two points. The check also keeps pop_back below from being called on an empty
  // string.
  if (figure.line.size() >= 2) {
    std::string band, line;
    for (const BubbleLinePoint& p : figure.line) {
      band += c(x(p.moderator)) + ',' + c(y(p.upper)) + ' ';
      line += c(x(p.moderator)) + ',' + c(y(p.fit)) + ' ';
    }
    // The lower edge is walked backwards so that the outline goes out along the top and returns
    // along the bottom. In forward order the polygon would cross itself.
    for (auto p = figure.line.rbegin(); p != figure.line.rend(); ++p) {
      band += c(x(p->moderator)) + ',' + c(y(p->lower)) + ' ';
    }
    band.pop_back();
    line.pop_back();
    svg.element("polygon", {{"class", "fit-band"}, {"points", band}, {"fill", "#dde6f0"}});
    svg.element("polyline", {{"class", "fit-line"},
                             {"points", line},
                             {"fill", "none"},
                             {"stroke", "#1d3f6e"},
                             {"stroke-width", "1.5"}});
  }
  axes(svg, xScale, yScale, false, figure.moderatorLabel, "axis-label moderator-label",
       figure.effectLabel, "axis-label y-label");
  // The partial opacity keeps overlapping bubbles distinguishable.
  out += "<g class=\"bubbles\" stroke=\"#000\" fill=\"#4a6f9c\" fill-opacity=\"0.45\">";
  std::size_t index = 0;
  for (const BubblePoint& p : figure.points) {
    // The square root makes the area, not the radius, follow the weight: the heaviest point gets
    // 16 and one with a quarter of its weight 8. Below 1/64 of the heaviest, the minimum of 2
    // applies, as it does for negative weights. A point without a finite weight gets 3, as do all
    // when no weight is above 0.
    const double r = heaviest > 0 && std::isfinite(p.weight)
                         ? std::max(2.0, 16.0 * std::sqrt(std::max(0.0, p.weight) / heaviest))
                         : 3.0;
    out += "<circle class=\"bubble\" data-index=\"" + std::to_string(index++) + "\" cx=\"" +
           c(x(p.moderator)) + "\" cy=\"" + c(y(p.effect)) + "\" r=\"" + c(r) + "\"><title>";
    text::appendEscaped(out, p.label);
    out += "</title></circle>";
  }
  out += "</g></svg>";
  return svg.take();
}

}  // namespace draw
