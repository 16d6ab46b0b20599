// The values every writer shows that the fit does not hold itself: each
// study's interval at the run's level and its weight in percent, and the
// measure's names.
#ifndef ZELVANT_ANALYZE_STUDY_VALUES_H_
#define ZELVANT_ANALYZE_STUDY_VALUES_H_

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analyze/result.h"

namespace analyze {

class StudyValues {
 public:
  explicit StudyValues(const Result& result);
  // NaN when the fit holds no value for study i (a failed fit).
  double yi(std::size_t i) const { return i < fit_.yi.size() ? fit_.yi[i] : kMissing; }
  double vi(std::size_t i) const { return i < fit_.vi.size() ? fit_.vi[i] : kMissing; }
  double sei(std::size_t i) const { return std::sqrt(vi(i)); }
  double ciLower(std::size_t i) const { return yi(i) - quantile_ * sei(i); }
  double ciUpper(std::size_t i) const { return yi(i) + quantile_ * sei(i); }
  // NaN when the fit has no weights.
  double weightPercent(std::size_t i) const { return i < weights_.size() ? weights_[i] : kMissing; }

  // Study i's numbers in the order of the JSON's and the studies CSV's row:
  // yi, vi, sei, ci_lb, ci_ub, weight, then with `natural` set its yi, ci_lb
  // and ci_ub on the measure's natural scale (else 0: a row has six numbers).
  std::array<double, 9> row(std::size_t i, bool natural) const;

 private:
  static constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
  const meta::Fit& fit_;
  meta::Measure measure_;
  double quantile_;
  std::vector<double> weights_;
};

// Whether the measure has a natural scale apart from its own (exp, tanh,
// logistic), and the value on it.
bool hasNaturalScale(meta::Measure measure);
double natural(meta::Measure measure, double value);

// The pooled model's values by their output names, in the order the JSON's
// "model" object and the CSV model table give them (tval or zval by the
// test; NaN where a value does not exist: no prediction interval for a
// common-effect model, as metafor).
using NamedValue = std::pair<std::string_view, double>;
std::vector<NamedValue> modelValues(const Result& result);
// The pooled estimate, its interval and the prediction interval on the
// natural scale ("estimate", "ci_lb", "ci_ub", "pi_lb", "pi_ub").
std::array<NamedValue, 5> transformedModelValues(const Result& result);

// The measure's name in words ("log odds ratio") and on the natural scale
// ("odds ratio"; empty without one).
std::string_view measureWords(meta::Measure measure, Language lang);
std::string_view naturalWords(meta::Measure measure, Language lang);

// Text of a JSON number: the shortest text that reads back as the same
// double, or null for NaN and infinities.
void appendJsonNumber(std::string& out, double value);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_STUDY_VALUES_H_
