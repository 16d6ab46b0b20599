/*
 * Builds the whole figure as one string. The error axis is chosen first, because its lower end
 * decides how far the limits spread, and that spread then goes into the choice of the effect axis.
 * Two lambdas map data values to pixels, and all later code appends markup in painting order:
 * limits, pooled line, axes, circles. The caller's texts are escaped on the way in, and no state
 * outlives the call.
 */
#include "draw/funnel_plot.h"

#include <algorithm>

#include "draw/axis_scale.h"
#include "text/html.h"
#include "text/number.h"

namespace draw {

using F = FunnelGeometry;

std::string renderFunnelPlot(const FunnelPlot& plot) {
  // y() divides by the axis end derived from this maximum, hence the header's demand for a
  // standard error above 0.
  double seMax = 0.0;
  for (const FunnelPoint& p : plot.points) seMax = std::max(seMax, p.standardError);
  const double pooled = plot.pooled;
  const double z = plot.quantile;
  const std::vector<double> seCore{0.0, seMax};
  const AxisScale yAxis = chooseAxis(seCore, {});
  const double seBottom = yAxis.high;
  // The limits are widest at the end of the axis, not at seMax, so those two ends must fit. With
  // pooled 0.5, z 1.96 and seBottom 0.4 they are -0.284 and 1.284.
  std::vector<double> xCore{pooled, pooled - z * seBottom, pooled + z * seBottom};
  for (const FunnelPoint& p : plot.points) xCore.push_back(p.effect);
  const AxisScale xAxis = chooseAxis(xCore, {});
  const auto x = [&](double v) { return xAxis.x(v, F::kLeft, F::kRight); };
  // Error 0 lands on kTop (20) and seBottom on kBottom (310), so half of seBottom gives 165. SVG's
  // y grows downwards, which puts larger errors lower.
  const auto y = [&](double se) { return F::kTop + se / seBottom * (F::kBottom - F::kTop); };

  std::string out =
      "<figure class=\"funnel\" style=\"margin:1rem 0\"><div class=\"plot-frame\"><svg "
      "xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" "
      "viewBox=\"0 0 " +
      text::coordinate(F::kWidth) + " " + text::coordinate(F::kHeight) + "\" width=\"" +
      text::coordinate(F::kWidth) + "\" height=\"" + text::coordinate(F::kHeight) + "\"><title>" +
      text::escaped(plot.title) + "</title>";
  // The pseudo limits and the pooled estimate.
  out +=
      "<polyline class=\"funnel-limits\" fill=\"none\" stroke=\"#555\" stroke-dasharray=\"5 3\" "
      "points=\"" +
      text::coordinate(x(pooled - z * seBottom)) + "," + text::coordinate(y(seBottom)) + " " +
      text::coordinate(x(pooled)) + "," + text::coordinate(y(0.0)) + " " +
      text::coordinate(x(pooled + z * seBottom)) + "," + text::coordinate(y(seBottom)) + "\"/>";
  out += "<line class=\"funnel-pooled\" stroke=\"#000\" x1=\"" + text::coordinate(x(pooled)) +
         "\" x2=\"" + text::coordinate(x(pooled)) + "\" y1=\"" + text::coordinate(y(0.0)) +
         "\" y2=\"" + text::coordinate(y(seBottom)) + "\" data-value=\"" +
         text::escaped(plot.pooledText) + "\"/>";
  // Axes with their ticks.
  out += "<g class=\"axis\" font-size=\"11\">";
  out += "<line stroke=\"#000\" x1=\"" + text::coordinate(F::kLeft) + "\" x2=\"" +
         text::coordinate(F::kRight) + "\" y1=\"" + text::coordinate(F::kBottom) + "\" y2=\"" +
         text::coordinate(F::kBottom) + "\"/>";
  // data-value keeps the tick's number in full, while the visible label is the axis's own
  // formatting of it.
  for (const double tick : xAxis.ticks) {
    out += "<line class=\"tick\" data-value=\"" + text::shortestDoubleText(tick) +
           "\" stroke=\"#000\" x1=\"" + text::coordinate(x(tick)) + "\" x2=\"" +
           text::coordinate(x(tick)) + "\" y1=\"" + text::coordinate(F::kBottom) + "\" y2=\"" +
           text::coordinate(F::kBottom + 5) +
           "\"/><text class=\"tick-label\" text-anchor=\"middle\" x=\"" +
           text::coordinate(x(tick)) + "\" y=\"" + text::coordinate(F::kBottom + 18) + "\">" +
           text::escaped(xAxis.tickLabel(tick)) + "</text>";
  }
  out += "<line stroke=\"#000\" x1=\"" + text::coordinate(F::kLeft) + "\" x2=\"" +
         text::coordinate(F::kLeft) + "\" y1=\"" + text::coordinate(F::kTop) + "\" y2=\"" +
         text::coordinate(F::kBottom) + "\"/>";
  // The extra 4 pixels lower the text baseline so that the digits sit level with their tick.
  for (const double tick : yAxis.ticks) {
    out += "<line class=\"tick\" stroke=\"#000\" x1=\"" + text::coordinate(F::kLeft - 5) +
           "\" x2=\"" + text::coordinate(F::kLeft) + "\" y1=\"" + text::coordinate(y(tick)) +
           "\" y2=\"" + text::coordinate(y(tick)) +
           "\"/><text class=\"tick-label\" text-anchor=\"end\" x=\"" +
           text::coordinate(F::kLeft - 8) + "\" y=\"" + text::coordinate(y(tick) + 4) + "\">" +
           text::escaped(yAxis.tickLabel(tick)) + "</text>";
  }
  out += "<text text-anchor=\"middle\" x=\"" + text::coordinate((F::kLeft + F::kRight) / 2) +
         "\" y=\"" + text::coordinate(F::kBottom + 36) + "\">" + text::escaped(plot.effectLabel) +
         "</text>";
  // SVG applies the rightmost transform first: the text is turned about the origin, then moved to
  // x 14 at mid-height, 165.
  out += "<text text-anchor=\"middle\" transform=\"translate(14 " +
         text::coordinate((F::kTop + F::kBottom) / 2) + ") rotate(-90)\">" +
         text::escaped(plot.errorLabel) + "</text>";
  // The circles inherit fill and stroke from this group. Being hollow, they stay visible where
  // studies overlap.
  out += "</g><g class=\"funnel-studies\" fill=\"none\" stroke=\"#000\">";
  for (const FunnelPoint& p : plot.points) {
    out += "<circle class=\"funnel-study\" data-study=\"" + text::escaped(p.label) + "\" cx=\"" +
           text::coordinate(x(p.effect)) + "\" cy=\"" + text::coordinate(y(p.standardError)) +
           "\" r=\"3.5\"/>";
  }
  out += "</g></svg></div><figcaption>" + text::escaped(plot.caption) + "</figcaption></figure>";
  return out;
}

}  // namespace draw
