#include "meta/weighted_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace meta::detail {
namespace {

// The sums of the intercept-only pass in the order it promises, whatever the
// build: study i into lane i % 4, a sum as (lane 0 + lane 1) + (lane 2 +
// lane 3). Weights of magnitudes 1e16 and 1 side by side make any other
// order round differently.
struct InOrder {
  std::array<double, 4> w{}, w2{}, wd{}, d{}, dd{};
  static double total(const std::array<double, 4>& lanes) {
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
  }
};

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST(WeightedModel, ThePassAddsItsLanesInTheOrderItPromises) {
  const double tau2 = 0.25;
  for (std::size_t k = 1; k <= 13; ++k) {
    std::vector<double> y(k), v(k);
    for (std::size_t i = 0; i < k; ++i) {
      y[i] = (i % 3 == 0 ? 1e8 : 1.0) * (1.0 + 0.37 * double(i));
      v[i] = i % 2 == 0 ? 1e-16 : 3.0 + double(i);
    }
    double sum = 0;
    for (double value : y) sum += value;
    const double mean = sum / double(k);
    InOrder weighted, unweighted;
    for (std::size_t i = 0; i < k; ++i) {
      const std::size_t lane = i % 4;
      const double d = y[i] - mean;
      const double w0 = 1 / v[i];
      weighted.w[lane] += w0;
      weighted.w2[lane] += w0 * w0;
      weighted.wd[lane] += w0 * d;
      unweighted.d[lane] += d;
      unweighted.dd[lane] += d * d;
    }
    const WeightedModel model(y, v, nullptr);
    const Projection atZero = model.project(0, false, WeightedModel::Sums::scoring);
    ASSERT_TRUE(atZero.ok) << k;
    const double sumW = InOrder::total(weighted.w);
    EXPECT_EQ(bits(atZero.sumW), bits(sumW)) << k;
    EXPECT_EQ(bits(atZero.sumW2), bits(InOrder::total(weighted.w2))) << k;
    EXPECT_EQ(bits(atZero.beta[0]), bits(InOrder::total(weighted.wd) / sumW + mean)) << k;

    // Unit weights: the same lanes, the residual sum of the centred effects.
    const Projection plain = model.project(0, true, WeightedModel::Sums::all, true);
    ASSERT_TRUE(plain.ok) << k;
    const double sumD = InOrder::total(unweighted.d);
    const double mu = sumD / double(k);
    EXPECT_EQ(bits(plain.rss), bits(std::max(0.0, InOrder::total(unweighted.dd) - mu * sumD))) << k;

    // With tau2 > 0 the weights are 1 / (v + tau2), the same order.
    double lanes[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < k; ++i) lanes[i % 4] += 1 / (v[i] + tau2);
    EXPECT_EQ(bits(model.project(tau2, true, WeightedModel::Sums::scoring).sumW),
              bits((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])))
        << k;
  }
}

}  // namespace
}  // namespace meta::detail
