// What one analysis found, for the writers: the measure and model, the
// studies analysed (label, file line, yi, vi), the rows left out and why, and
// the fit with its prediction and heterogeneity intervals. Writers format
// these; they compute nothing but the per-study interval and percent weight.
#ifndef ZELVANT_ANALYZE_RESULT_H_
#define ZELVANT_ANALYZE_RESULT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyze/options.h"
#include "analyze/questions.h"
#include "meta/fit.h"
#include "meta/measure.h"
#include "meta/method.h"

namespace analyze {

// A row of the file left out of the analysis: its needed cells are empty.
struct OmittedRow {
  std::uint32_t line = 0;            // the file's line (the header is line 1)
  std::string label;                 // the study's label as the file has it
  std::vector<std::string> headers;  // the headers of the empty cells
  bool incomputable = false;         // the cells are there but give no effect size (r = 1, ...)
};

struct Result {
  meta::Measure measure = meta::Measure::GEN;
  meta::Method method = meta::Method::REML;
  double level = 95;
  Language lang = Language::en;
  std::string fileName;

  // One entry a study analysed, in file order. Labels point into the table
  // (or into generatedLabels when the file has no label column); the model
  // table alone keeps none.
  std::vector<std::string_view> labels;
  std::vector<std::uint32_t> lines;
  std::vector<std::string> generatedLabels;
  std::vector<OmittedRow> omitted;

  meta::Fit fit;
  meta::Prediction prediction;
  meta::HeterogeneityIntervals heterogeneity;
  bool hasHeterogeneity = false;  // a model of two or more studies with tau2 (or Q)
  Questions questions;            // subgroups, meta-regression, sensitivity, small-study tests
  // The --show columns: their headers and each study's cells, k rows of
  // shownHeaders.size() cells one after the other (views into the table).
  std::vector<std::string> shownHeaders;
  std::vector<std::string_view> shownCells;

  std::size_t studyCount = 0;

  std::size_t k() const { return studyCount; }
};

// The ASCII text of reasons a row was left out: "empty cells: sd1, n2".
std::string omittedReason(const OmittedRow& row);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_RESULT_H_
