// The distributions of the modern statistics, through one Boost.Math policy
// that returns NaN (or an infinity on overflow) instead of throwing: nothing
// leaves this room as an exception, and the WebAssembly build, which compiles
// exceptions to aborts, sees the same values.
//
// Every critical value is computed from its level, never typed as a constant.
#pragma once

#include <boost/math/policies/policy.hpp>

namespace meta {

using Policy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::denorm_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::indeterminate_result_error<boost::math::policies::ignore_error>,
    boost::math::policies::promote_double<false>>;

// Each returns NaN when an argument is NaN or out of its domain.

// The standard normal's quantile: P(Z <= x) = p.
double normalQuantile(double p);
// The standard normal's distribution function P(Z <= z).
double normalCdf(double z);
// P(|Z| >= |z|).
double normalTwoSidedP(double z);

// Student's t with df > 0 degrees of freedom (df may be fractional).
double studentTQuantile(double p, double df);
double studentTTwoSidedP(double t, double df);

// The chi-squared distribution with df > 0 degrees of freedom.
double chiSquaredUpperP(double x, double df);  // P(X >= x)
double chiSquaredQuantile(double p, double df);

// The F distribution: P(F >= f).
double fisherUpperP(double f, double df1, double df2);

// The two-sided critical value of a (100 - alpha)% interval, level in
// percent (95 gives 1.96): z when df is NaN or infinite, t on df otherwise.
double criticalValue(double level, double df);

}  // namespace meta
