// The expected values of the referee's questions, as tests/reference/
// questions.R wrote them from metafor: NAME.expected.csv with the columns
// case,section,row,name,value, read once per data set.
#ifndef ZELVANT_TESTS_SUPPORT_REFERENCE_QUESTIONS_H_
#define ZELVANT_TESTS_SUPPORT_REFERENCE_QUESTIONS_H_

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "meta/design.h"
#include "meta/fit.h"

namespace zelvant::testing {

class ReferenceQuestions {
 public:
  // tests/reference/questions/NAME.expected.csv; a test failure when missing.
  static const ReferenceQuestions& load(const std::string& name);

  // The value, NaN where the reference gave NA; nullopt when it has none.
  std::optional<double> value(const std::string& section, const std::string& row,
                              const std::string& name) const;
  // The value as value() gives it, or a test failure when there is none.
  double at(const std::string& section, const std::string& row, const std::string& name) const;
  // The rows of a section in the order written.
  std::vector<std::string> rows(const std::string& section) const;

  // The same values of another case ("REML-z", "DL-knha-alloc", ...).
  ReferenceQuestions forCase(const std::string& caseName) const;

  const std::vector<double>& yi() const { return yi_; }
  const std::vector<double>& vi() const { return vi_; }

 private:
  std::string case_;
  std::map<std::tuple<std::string, std::string, std::string, std::string>, double> values_;
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> rows_;
  std::vector<double> yi_, vi_;
};

// The column of the data set tests/data/reviews/NAME.csv (quoted
// texts unquoted), one text per study.
std::vector<std::string> dataColumn(const std::string& name, const std::string& column);

// The model options a case name gives: "REML-knha-..." is REML with Knapp and
// Hartung's test, with the reference's default iteration control.
meta::FitOptions caseOptions(const std::string& caseName);

// Expects actual within relative tolerance of expected (NaN matches NaN; a
// difference of at most 1e-12 always passes, for values that are 0 in the
// reference), naming what is compared.
void expectClose(double actual, double expected, double tolerance, const std::string& what);

// A data set with one model of it, as questions.R names them.
struct ReferenceCase {
  std::string dataSet;
  std::string model;  // "REML-z", ...
};
// Every intercept-only model the reference wrote.
const std::vector<ReferenceCase>& referenceModels();
// The intercept-only fit of a case, from the data set's yi and vi.
meta::Fit fitReference(const ReferenceCase& model);

// A meta-regression the reference wrote: its model and moderators, each
// numeric or a text (categorical).
struct RegressionCase {
  std::string dataSet;
  std::string model;
  std::vector<std::pair<std::string, bool>> moderators;  // name, numeric
  std::string caseName() const;                          // "REML-z-ablat+alloc"
};
const std::vector<RegressionCase>& regressionCases();
meta::Design designOf(const RegressionCase& regression);
meta::Fit fitRegression(const RegressionCase& regression);

inline constexpr double kValueTolerance = 1e-6;
inline constexpr double kProbabilityTolerance = 1e-4;

}  // namespace zelvant::testing

#endif  // ZELVANT_TESTS_SUPPORT_REFERENCE_QUESTIONS_H_
