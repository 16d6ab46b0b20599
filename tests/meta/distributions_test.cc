/*
 * Checks quantiles and tail probabilities of the normal, t, chi-squared and F distributions at
 * single points, first against values from R and then outside or at the edge of their domains.
 */
#include "meta/distributions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace meta {
namespace {

// Values from R: qnorm, pnorm, qt, pt, pchisq, qchisq, pf.
TEST(Distributions, AgreeWithR) {
  struct Case {
    const char* what;
    double value, expected;
  };
  // criticalValue takes the confidence level in percent: 90 leaves 5% in each tail, hence the
  // normal quantile of 0.95. NaN degrees of freedom select the normal distribution, a number
  // selects t.
  const Case cases[] = {
      {"qnorm(0.975)", normalQuantile(0.975), 1.959963984540054},
      {"qnorm(0.005)", normalQuantile(0.005), -2.5758293035489},
      {"2*pnorm(-2.5)", normalTwoSidedP(2.5), 0.01241933065155227},
      {"2*pnorm(-2.5) from below", normalTwoSidedP(-2.5), 0.01241933065155227},
      {"qt(0.975, 4)", studentTQuantile(0.975, 4), 2.776445105197793},
      {"qt(0.975, 2.5)", studentTQuantile(0.975, 2.5), 3.574654842003692},
      {"2*pt(-2.1, 7)", studentTTwoSidedP(2.1, 7), 0.0738711962129226},
      {"pchisq(15.3, 9, lower=F)", chiSquaredUpperP(15.3, 9), 0.08301828623864692},
      {"qchisq(0.025, 12)", chiSquaredQuantile(0.025, 12), 4.403788506981},
      {"pf(3.2, 2, 10, lower=F)", fisherUpperP(3.2, 2, 10), 0.0842909133538738},
      {"criticalValue z", criticalValue(90, NAN), 1.644853626951472},
      {"criticalValue t", criticalValue(95, 12), 2.178812829663418},
  };
  // The ratio makes the tolerance relative, so a small probability is held as tightly as a large
  // quantile; no expected value may be 0.
  for (const Case& c : cases) EXPECT_NEAR(c.value / c.expected, 1, 1e-7) << c.what;
}

TEST(Distributions, OutOfDomainGivesNaNWithoutThrowing) {
  EXPECT_TRUE(std::isnan(normalQuantile(1.5)));
  EXPECT_TRUE(std::isnan(normalQuantile(NAN)));
  EXPECT_TRUE(std::isnan(studentTQuantile(0.975, 0)));
  EXPECT_TRUE(std::isnan(studentTTwoSidedP(1, -1)));
  EXPECT_TRUE(std::isnan(chiSquaredUpperP(3, 0)));
  EXPECT_TRUE(std::isnan(fisherUpperP(NAN, 1, 2)));
  // These are limits inside the domain, so they give exact values, not NaN.
  EXPECT_EQ(chiSquaredUpperP(0, 3), 1);
  EXPECT_EQ(chiSquaredUpperP(INFINITY, 3), 0);
  EXPECT_EQ(normalQuantile(1), INFINITY);
}

}  // namespace
}  // namespace meta
