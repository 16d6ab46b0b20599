/*
 * Wraps Boost's distributions so that bad arguments and the ends of each range are answered before
 * Boost is called. Domain tests are written so that NaN fails them, and upper tails are taken
 * through complements, which keeps small p-values accurate.
 */
#include "meta/distributions.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>

#include "meta/nan.h"

namespace meta {
namespace {

bool isProbability(double p) { return p >= 0 && p <= 1; }

}  // namespace

double normalQuantile(double p) {
  if (!isProbability(p)) return kNaN;
  // The ends of the range have infinite quantiles, returned here without relying on how Boost
  // reports an overflow.
  if (p == 0) return -std::numeric_limits<double>::infinity();
  if (p == 1) return std::numeric_limits<double>::infinity();
  return boost::math::quantile(boost::math::normal_distribution<double, Policy>(), p);
}

double normalCdf(double z) {
  if (std::isnan(z)) return kNaN;
  return boost::math::cdf(boost::math::normal_distribution<double, Policy>(), z);
}

double normalTwoSidedP(double z) {
  if (std::isnan(z)) return kNaN;
  // The complement computes the tail directly: at z = 10 it is about 7.6e-24, where 1 - cdf would
  // round to 0.
  return 2 * boost::math::cdf(boost::math::complement(
                 boost::math::normal_distribution<double, Policy>(), std::fabs(z)));
}

double studentTQuantile(double p, double df) {
  if (!isProbability(p) || !(df > 0)) return kNaN;
  if (p == 0) return -std::numeric_limits<double>::infinity();
  if (p == 1) return std::numeric_limits<double>::infinity();
  return boost::math::quantile(boost::math::students_t_distribution<double, Policy>(df), p);
}

double studentTTwoSidedP(double t, double df) {
  if (std::isnan(t) || !(df > 0)) return kNaN;
  return 2 * boost::math::cdf(boost::math::complement(
                 boost::math::students_t_distribution<double, Policy>(df), std::fabs(t)));
}

double chiSquaredUpperP(double x, double df) {
  if (std::isnan(x) || !(df > 0)) return kNaN;
  // The variable is never negative, so the whole distribution lies at or above such an x.
  if (x <= 0) return 1;
  if (std::isinf(x)) return 0;
  return boost::math::cdf(
      boost::math::complement(boost::math::chi_squared_distribution<double, Policy>(df), x));
}

double chiSquaredQuantile(double p, double df) {
  if (!isProbability(p) || !(df > 0)) return kNaN;
  // The support starts at 0, so the lower end is 0 and not minus infinity.
  if (p == 0) return 0;
  if (p == 1) return std::numeric_limits<double>::infinity();
  return boost::math::quantile(boost::math::chi_squared_distribution<double, Policy>(df), p);
}

double fisherUpperP(double f, double df1, double df2) {
  if (std::isnan(f) || !(df1 > 0) || !(df2 > 0)) return kNaN;
  if (f <= 0) return 1;
  if (std::isinf(f)) return 0;
  return boost::math::cdf(
      boost::math::complement(boost::math::fisher_f_distribution<double, Policy>(df1, df2), f));
}

double criticalValue(double level, double df) {
  // A level of 95 gives 1 - 0.05 / 2 = 0.975; the level must be a percentage here, unlike in
  // alphaOf, which takes fractions too.
  const double upper = 1 - (1 - level / 100) / 2;
  if (std::isnan(df) || std::isinf(df)) return normalQuantile(upper);
  return studentTQuantile(upper, df);
}

}  // namespace meta
