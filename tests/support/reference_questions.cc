/*
 * Reads the expected values of a data set from its CSV, serves them by case, section, row and
 * name, and builds the model fits to set against them. load() parses into a cache shared by the
 * whole process, and forCase() copies an entry and sets the case under which value(), at() and
 * rows() then look. For a fit, the case name is turned into options, yi and vi come from the
 * reference itself, and designOf() adds moderators from the data set's own CSV. expectClose()
 * judges a result against a reference value.
 */
#include "tests/support/reference_questions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>

#include "tests/support/report_checks.h"

namespace zelvant::testing {

const ReferenceQuestions& ReferenceQuestions::load(const std::string& name) {
  // Entries are not erased or replaced, and inserting into a map moves no other element, so a
  // returned reference stays valid for the rest of the run.
  static std::map<std::string, std::unique_ptr<ReferenceQuestions>> cache;
  auto found = cache.find(name);
  if (found != cache.end()) return *found->second;
  auto reference = std::make_unique<ReferenceQuestions>();
  std::istringstream in(sourceFile("tests/reference/questions/" + name + ".expected.csv"));
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    // The split knows no quotes, and getline yields nothing after a trailing comma: "a,b,c,d,"
    // counts 4 fields, so a missing value must be written as NA.
    if (fields.size() != 5) {
      ADD_FAILURE() << name << ": a line of " << fields.size() << " fields: " << line;
      continue;
    }
    double value = fields[4] == "NA" ? std::numeric_limits<double>::quiet_NaN()
                                     : std::strtod(fields[4].c_str(), nullptr);
    auto key = std::make_tuple(fields[0], fields[1], fields[2], fields[3]);
    // The first value of a repeated key wins, and the repeat leaves rows_ alone.
    if (reference->values_.emplace(key, value).second) {
      auto& rows = reference->rows_[{fields[0], fields[1]}];
      // Only the last row listed is compared, so the lines of one row must stand together: a, a, b
      // lists a, b, but a, b, a lists a twice.
      if (rows.empty() || rows.back() != fields[2]) rows.push_back(fields[2]);
    }
    // yi_ and vi_ pair up by position, so the file must give both in the same study order.
    // Whatever is not named yi goes to vi_.
    if (fields[1] == "effects")
      (fields[3] == "yi" ? reference->yi_ : reference->vi_).push_back(value);
  }
  EXPECT_FALSE(reference->yi_.empty()) << name << " has no effects";
  // A data set without effects is cached too, so its failure is reported on the first load only.
  return *cache.emplace(name, std::move(reference)).first->second;
}

// Copies all the values, so the cached object keeps its own case and the result does not depend on
// it.
ReferenceQuestions ReferenceQuestions::forCase(const std::string& caseName) const {
  ReferenceQuestions other = *this;
  other.case_ = caseName;
  return other;
}

std::optional<double> ReferenceQuestions::value(const std::string& section, const std::string& row,
                                                const std::string& name) const {
  auto found = values_.find(std::make_tuple(case_, section, row, name));
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

double ReferenceQuestions::at(const std::string& section, const std::string& row,
                              const std::string& name) const {
  std::optional<double> found = value(section, row, name);
  if (!found) {
    ADD_FAILURE() << "no reference value " << case_ << " " << section << " " << row << " " << name;
    // ADD_FAILURE does not end the test; with NaN as the expected value, expectClose() then
    // accepts only a NaN.
    return NAN;
  }
  return *found;
}

// An unknown section gives an empty list and, unlike at(), no test failure.
std::vector<std::string> ReferenceQuestions::rows(const std::string& section) const {
  auto found = rows_.find({case_, section});
  return found == rows_.end() ? std::vector<std::string>{} : found->second;
}

namespace {

std::vector<std::string> splitCsvLine(const std::string& line) {
  // Starting with one cell makes n commas give n + 1 cells: "a,,b" gives three, the middle one
  // empty.
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // The doubled quote must be tested before the single one, which would close the cell:
      // "a,""b""",3 gives a,"b" and 3.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else if (c != '\r') {
      // A carriage return outside quotes is dropped, so the last heading of a CR LF file still
      // equals its column name.
      cells.back() += c;
    }
  }
  return cells;
}

}  // namespace

std::vector<std::string> dataColumn(const std::string& name, const std::string& column) {
  std::istringstream in(sourceFile("tests/data/reviews/" + name + ".csv"));
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header = splitCsvLine(line);
  // header.size() stands for "not found"; of two equal headings the later one is taken.
  std::size_t index = header.size();
  for (std::size_t c = 0; c < header.size(); ++c) {
    if (header[c] == column) index = c;
  }
  // Filled in file order. A line with too few cells makes at() throw std::out_of_range instead of
  // shifting the later studies.
  std::vector<std::string> values;
  if (index == header.size()) {
    ADD_FAILURE() << name << ".csv has no column " << column;
    return values;
  }
  while (std::getline(in, line)) values.push_back(splitCsvLine(line).at(index));
  return values;
}

meta::FitOptions caseOptions(const std::string& caseName) {
  meta::FitOptions options;
  // "REML-knha-alloc" gives "REML". This part must be a name that parseMethod() accepts, as its
  // result is dereferenced at once.
  std::string method = caseName.substr(0, caseName.find('-'));
  options.method = *meta::parseMethod(method);
  options.knappHartung = caseName.find("-knha") != std::string::npos;
  return options;
}

const std::vector<ReferenceCase>& referenceModels() {
  // regressionCases() is built from this list too, so a model added here also adds regressions.
  static const std::vector<ReferenceCase> models = {{"bcg", "REML-z"},
                                                    {"bcg", "REML-knha"},
                                                    {"bcg", "DL-z"},
                                                    {"bcg", "DL-knha"},
                                                    {"bcg", "FE-z"},
                                                    {"bcg", "ML-z"},
                                                    {"bcg", "PM-z"},
                                                    {"bcg", "HS-z"},
                                                    {"bcg", "HE-z"},
                                                    {"hackshaw1998", "REML-z"},
                                                    {"hackshaw1998", "REML-knha"},
                                                    {"hackshaw1998", "DL-z"},
                                                    {"hackshaw1998", "FE-z"},
                                                    {"molloy2014", "REML-z"},
                                                    {"molloy2014", "REML-knha"},
                                                    {"molloy2014", "DL-z"}};
  return models;
}

meta::Fit fitReference(const ReferenceCase& model) {
  const ReferenceQuestions& reference = ReferenceQuestions::load(model.dataSet);
  return meta::fitModel(reference.yi(), reference.vi(), nullptr, caseOptions(model.model));
}

std::string RegressionCase::caseName() const {
  std::string name = model + "-";
  // The order of the moderators is part of the name and must be the one the reference used.
  for (std::size_t m = 0; m < moderators.size(); ++m) {
    name += (m ? "+" : "") + moderators[m].first;
  }
  return name;
}

const std::vector<RegressionCase>& regressionCases() {
  // Three regressions for each of the 9 bcg models and one for each of the other 7 make 34 cases.
  static const std::vector<RegressionCase> cases = [] {
    std::vector<RegressionCase> all;
    for (const ReferenceCase& model : referenceModels()) {
      if (model.dataSet == "bcg") {
        all.push_back({model.dataSet, model.model, {{"ablat", true}, {"year", true}}});
        all.push_back({model.dataSet, model.model, {{"alloc", false}}});
        all.push_back({model.dataSet, model.model, {{"ablat", true}, {"alloc", false}}});
      } else if (model.dataSet == "hackshaw1998") {
        all.push_back({model.dataSet, model.model, {{"year", true}, {"design", false}}});
      } else {
        // Reached by every data set not named above, so a new one needs a branch of its own unless
        // it has these columns.
        all.push_back({model.dataSet, model.model, {{"meanage", true}, {"controls", false}}});
      }
    }
    return all;
  }();
  return cases;
}

meta::Design designOf(const RegressionCase& regression) {
  // The texts outlive the design: the moderators' string_views point into them.
  static std::map<std::pair<std::string, std::string>, std::vector<std::string>> columns;
  std::vector<meta::Moderator> moderators;
  // The effects come from the reference and the moderators from the data file, so both must list
  // the studies in the same order.
  std::size_t k = ReferenceQuestions::load(regression.dataSet).yi().size();
  for (const auto& [name, numeric] : regression.moderators) {
    auto& texts = columns[{regression.dataSet, name}];
    // Filled once per data set and column; assigning again would leave earlier designs' views
    // dangling.
    if (texts.empty()) texts = dataColumn(regression.dataSet, name);
    meta::Moderator moderator;
    moderator.name = name;
    moderator.numeric = numeric;
    for (const std::string& text : texts) {
      if (numeric) {
        moderator.numbers.push_back(std::strtod(text.c_str(), nullptr));
      } else {
        moderator.texts.emplace_back(text);
      }
    }
    moderators.push_back(std::move(moderator));
  }
  return meta::buildDesign(moderators, k);
}

meta::Fit fitRegression(const RegressionCase& regression) {
  const ReferenceQuestions& reference = ReferenceQuestions::load(regression.dataSet);
  meta::Design design = designOf(regression);
  // A failed expectation does not return, so the fit below runs whatever the status.
  EXPECT_EQ(design.status, meta::DesignStatus::ok) << regression.caseName();
  return meta::fitModel(reference.yi(), reference.vi(), &design.X, true,
                        caseOptions(regression.model));
}

void expectClose(double actual, double expected, double tolerance, const std::string& what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual << ", the reference has none";
    return;
  }
  // For an expected 2 and a tolerance of 1e-6 this allows 2e-6 + 1e-12. A NaN result against a
  // number fails, since no comparison with NaN holds.
  double allowed = tolerance * std::abs(expected) + 1e-12;
  EXPECT_LE(std::abs(actual - expected), allowed)
      << what << ": " << actual << " against the reference's " << expected;
}

}  // namespace zelvant::testing
