// The value axis of a forest plot: which range it shows, where its ticks
// stand and how a value maps to a horizontal pixel position.
//
// Geometry, not statistics: the range and the pixel positions are computed in
// double from the single-precision values, which only places marks on a
// drawing and feeds no reported value.
#ifndef ZELVANT_DRAW_AXIS_SCALE_H_
#define ZELVANT_DRAW_AXIS_SCALE_H_

#include <span>
#include <string>
#include <vector>

namespace draw {

struct AxisScale {
  double low = -1.0;          // value at the left end of the axis
  double high = 1.0;          // value at the right end; high > low
  double step = 0.5;          // distance of two ticks: 1, 2 or 5 times a power of ten
  std::vector<double> ticks;  // from low to high, every step, low and high included

  // The x of `value` on an axis drawn from `left` to `right` pixels. Values
  // outside [low, high] map outside the axis; callers clip them.
  double x(double value, double left, double right) const {
    return left + (value - low) / (high - low) * (right - left);
  }
  // The label of a tick: as many decimals as the step needs ("-0.5", "2",
  // "0.05"); very large or very small steps in exponent form ("1e+07").
  std::string tickLabel(double value) const;
};

// Chooses the axis for a plot.
// `core`: values the axis must always show (the estimates, the pooled
// estimates and their bounds, and 0, the line of no effect).
// `reach`: further values it should show if they are not far out (the
// per-study bounds). The axis takes in a reach value only up to one width of
// the core range beyond it on either side, so that one imprecise study does
// not squash every other row; bounds beyond the axis are drawn as arrows.
// Non-finite values are ignored. The axis has 4 to 9 ticks at round values.
AxisScale chooseAxis(std::span<const double> core, std::span<const double> reach);

}  // namespace draw

#endif  // ZELVANT_DRAW_AXIS_SCALE_H_
