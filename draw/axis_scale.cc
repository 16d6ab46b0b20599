/*
 * Turns a set of values into an axis with round ticks. chooseAxis finds the range of the core
 * values, widens it toward the reach values by a limited margin, lets roundStep pick the tick
 * distance for about six intervals and moves both ends outward to multiples of that step.
 * tickLabel later takes its number of decimals from the step, not from the value, so that the
 * non-zero labels of one axis share one precision.
 */
#include "draw/axis_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace draw {
namespace {

// A round step near `raw`: 1, 2 or 5 times a power of ten.
double roundStep(double raw) {
  // Needs raw above 0 for the logarithm. For raw = 0.4 the magnitude is 0.1 and the fraction 4, so
  // the step is 0.5.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  if (fraction <= 1.0) return magnitude;
  if (fraction <= 2.0) return 2.0 * magnitude;
  if (fraction <= 5.0) return 5.0 * magnitude;
  return 10.0 * magnitude;
}

}  // namespace

std::string AxisScale::tickLabel(double value) const {
  char buffer[48];
  if (value == 0.0) return "0";
  if (step >= 1e6 || step < 1e-5) {
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    return buffer;
  }
  // The 1e-9 absorbs rounding in the logarithm, so that a step of 0.1 keeps 1 decimal; 0.05 gives
  // ceil(1.30) = 2.
  const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

AxisScale chooseAxis(std::span<const double> core, std::span<const double> reach) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (double v : core) {
    if (!std::isfinite(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (!std::isfinite(lo)) lo = hi = 0.0;
  const double coreWidth = hi - lo;
  const double margin = coreWidth > 0.0 ? coreWidth : std::max(1.0, std::fabs(lo));
  double reachLo = lo;
  double reachHi = hi;
  for (double v : reach) {
    if (!std::isfinite(v)) continue;
    reachLo = std::min(reachLo, v);
    reachHi = std::max(reachHi, v);
  }
  // A core of 0 to 1 with a reach of -5 to 1.5 has margin 1 and becomes -1 to 1.5; the step is
  // then 0.5, with six ticks.
  lo = std::max(reachLo, lo - margin);
  hi = std::min(reachHi, hi + margin);
  if (!(hi > lo)) {
    const double half = std::max(1.0, std::fabs(lo)) / 2.0;
    lo -= half;
    hi += half;
  }

  AxisScale axis;
  axis.step = roundStep((hi - lo) / 6.0);
  double first = std::floor(lo / axis.step);
  double last = std::ceil(hi / axis.step);
  // A round step of (hi - lo) / 6 gives at most 8 intervals; fewer than 3
  // only when the range sits just inside round values.
  while (last - first < 3.0) {
    first -= 1.0;
    last += 1.0;
  }
  axis.low = first * axis.step;
  axis.high = last * axis.step;
  for (double n = first; n <= last; n += 1.0) axis.ticks.push_back(n * axis.step);
  return axis;
}

}  // namespace draw
