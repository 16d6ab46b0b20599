#include "meta/fit.h"

namespace meta {

std::string_view name(FitStatus status) {
  switch (status) {
    case FitStatus::ok:
      return "ok";
    case FitStatus::tooFewStudies:
      return "tooFewStudies";
    case FitStatus::notConverged:
      return "notConverged";
    case FitStatus::rankDeficient:
      return "rankDeficient";
    case FitStatus::invalidVariance:
      return "invalidVariance";
    case FitStatus::invalidData:
      return "invalidData";
  }
  return "invalidData";
}

Fit fitModel(std::span<const double> yi, std::span<const double> vi, const Eigen::MatrixXd* X,
             const FitOptions& options) {
  return fitModel(yi, vi, X, true, options);
}

Fit fitModel(std::span<const double>, std::span<const double>, const Eigen::MatrixXd*, bool,
             const FitOptions& options) {
  Fit fit;
  fit.options = options;
  fit.method = options.method;
  return fit;
}

Fit fitMantelHaenszel(const StudyData&, Measure measure, const FitOptions& options) {
  Fit fit;
  fit.options = options;
  fit.method = Method::MH;
  fit.measure = measure;
  return fit;
}

Fit fitPeto(const StudyData&, const FitOptions& options) {
  Fit fit;
  fit.options = options;
  fit.method = Method::PETO;
  fit.measure = Measure::PETO;
  return fit;
}

std::vector<double> weightPercent(const Fit& fit) {
  return std::vector<double>(fit.weights.size(), kNaN);
}

Prediction predict(const Fit&) { return {}; }
Prediction predict(const Fit&, std::span<const double>) { return {}; }
Prediction transformed(const Prediction& prediction, Measure) { return prediction; }
HeterogeneityIntervals confint(const Fit&) { return {}; }

}  // namespace meta
