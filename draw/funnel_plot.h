// The page's funnel plot drawn as inline SVG from plain rows: each study's
// effect against its standard error (larger errors lower), a solid line at
// the pooled estimate and the dashed pseudo limits pooled ∓ z · se down to
// the largest standard error on the axis. It knows no statistics: the caller
// passes z (a normal quantile it computed) and every text.
#ifndef ZELVANT_DRAW_FUNNEL_PLOT_H_
#define ZELVANT_DRAW_FUNNEL_PLOT_H_

#include <string>
#include <vector>

namespace draw {

struct FunnelPoint {
  std::string label;  // data-study of the circle
  double effect = 0.0;
  double standardError = 0.0;  // finite, at least 0
};

struct FunnelPlot {
  std::string title;        // the drawing's <title>
  std::string effectLabel;  // under the x axis
  std::string errorLabel;   // beside the y axis
  std::string caption;      // the figure's caption
  double pooled = 0.0;
  std::string pooledText;  // the pooled line's data-value
  double quantile = 0.0;   // z of the pseudo limits
  std::vector<FunnelPoint> points;
};

// Geometry of the funnel plot in CSS pixels.
struct FunnelGeometry {
  static constexpr double kWidth = 520.0;
  static constexpr double kHeight = 360.0;
  static constexpr double kLeft = 64.0;     // x of the axis' left end
  static constexpr double kRight = 500.0;   // and of its right end
  static constexpr double kTop = 20.0;      // y of standard error 0
  static constexpr double kBottom = 310.0;  // y of the largest standard error
};

// The figure element (a <figure> holding the <svg> and the caption). The
// points' largest standard error must be above 0.
std::string renderFunnelPlot(const FunnelPlot& plot);

}  // namespace draw

#endif  // ZELVANT_DRAW_FUNNEL_PLOT_H_
