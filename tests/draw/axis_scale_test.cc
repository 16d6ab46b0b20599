/*
 * Checks how an axis is chosen from data and how it then places and labels values. chooseAxis
 * takes core values, which must lie on the axis, and reach values, which widen it only when they
 * are near. The resulting ends are themselves ticks, with equal round steps between them. The
 * pixel and label tests fill in an AxisScale by hand, so they do not depend on that choice.
 */
#include "draw/axis_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace draw {
namespace {

// Divides the step by its own power of ten and looks for 1, 2 or 5: 0.2 / 0.1 gives 2. The 10
// catches a step that rounding has left just under a power of ten. Zero or a negative step gives
// NaN, which matches nothing, so the result is false.
bool isRoundStep(double step) {
  const double fraction = step / std::pow(10.0, std::floor(std::log10(step)));
  for (double r : {1.0, 2.0, 5.0, 10.0}) {
    if (std::fabs(fraction - r) < 1e-9) return true;
  }
  return false;
}

struct AxisCase {
  const char* name;
  std::vector<double> core;
  std::vector<double> reach;
};

TEST(AxisScale, ShowsEveryCoreValueOnRoundTicks) {
  const double inf = std::numeric_limits<double>::infinity();
  // Equal values, as in "all zero", have no width of their own, yet the axis must still have low
  // below high. The reach values are not checked in this test.
  const std::vector<AxisCase> cases{
      {"two studies", {0.0, 0.4789, 0.3949, -0.1123, 0.9637}, {-0.4101, 1.3679, -0.2, 1.2}},
      {"all zero", {0.0, 0.0}, {}},
      {"all negative", {0.0, -3.2, -2.9}, {-4.0, -2.0}},
      {"one tiny value", {0.0, 1e-7}, {}},
      {"very large", {0.0, 2.5e7, 3.1e7}, {1e7, 5e7}},
      {"correlations", {0.0, 0.2394, 0.1954, 0.2114}, {-0.18, 0.66}},
      {"not finite ignored", {0.0, 0.5, inf, std::nan("")}, {-inf}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AxisScale axis = chooseAxis(c.core, c.reach);
    EXPECT_LT(axis.low, axis.high);
    for (double v : c.core) {
      // An infinite or NaN core value could never pass the two bounds below; the axis is expected
      // to ignore it.
      if (!std::isfinite(v)) continue;
      EXPECT_LE(axis.low, v);
      EXPECT_GE(axis.high, v);
    }
    EXPECT_TRUE(isRoundStep(axis.step)) << axis.step;
    // Stops the test here if ticks are missing, since front and back on an empty vector are
    // undefined.
    ASSERT_GE(axis.ticks.size(), 4u);
    EXPECT_LE(axis.ticks.size(), 9u);
    EXPECT_DOUBLE_EQ(axis.ticks.front(), axis.low);
    EXPECT_DOUBLE_EQ(axis.ticks.back(), axis.high);
    for (size_t i = 1; i < axis.ticks.size(); ++i) {
      // The tolerance scales with the step, so the 1e-7 case is held as strictly as the 1e7 one.
      EXPECT_NEAR(axis.ticks[i] - axis.ticks[i - 1], axis.step, axis.step * 1e-9);
    }
  }
}

TEST(AxisScale, TakesInNearBoundsAndLeavesFarOnesToArrows) {
  // Core 0..1: a bound at 1.8 is within one core width and is shown; one at
  // -40 is far out and the axis stops near -1 instead of squashing the rows.
  const std::vector<double> core{0.0, 0.5, 1.0};
  const AxisScale near = chooseAxis(core, std::vector<double>{1.8});
  EXPECT_GE(near.high, 1.8);
  const AxisScale far = chooseAxis(core, std::vector<double>{-40.0});
  EXPECT_LT(far.low, -0.99);
  EXPECT_GT(far.low, -2.0);
}

TEST(AxisScale, MapsValuesLinearlyOntoPixels) {
  // Four units over 400 pixels make 100 pixels a unit, so 0, one unit above the low end, falls at
  // 200.
  AxisScale axis;
  axis.low = -1.0;
  axis.high = 3.0;
  EXPECT_DOUBLE_EQ(axis.x(-1.0, 100.0, 500.0), 100.0);
  EXPECT_DOUBLE_EQ(axis.x(3.0, 100.0, 500.0), 500.0);
  EXPECT_DOUBLE_EQ(axis.x(0.0, 100.0, 500.0), 200.0);
}

TEST(AxisScale, TickLabelsUseTheDecimalsOfTheStep) {
  struct LabelCase {
    double step;
    double value;
    const char* label;
  };
  // 0.6000000000000001 is what 3 * 0.2 gives in doubles; the one decimal of the step trims it to
  // 0.6. Zero loses its decimals altogether, and 2e7 switches to exponent form.
  for (const LabelCase& c : std::vector<LabelCase>{{0.5, -0.5, "-0.5"},
                                                   {0.2, 0.6000000000000001, "0.6"},
                                                   {0.05, 0.15, "0.15"},
                                                   {1.0, 2.0, "2"},
                                                   {10.0, 30.0, "30"},
                                                   {0.5, 0.0, "0"},
                                                   {1e7, 2e7, "2e+07"}}) {
    AxisScale axis;
    axis.step = c.step;
    EXPECT_EQ(axis.tickLabel(c.value), c.label) << c.step << " " << c.value;
  }
}

}  // namespace
}  // namespace draw
