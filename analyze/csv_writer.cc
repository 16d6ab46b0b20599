/*
 * Turns one analysis result into two CSV tables: one line per study, written into a sink, and a
 * single-line model table returned as a string. The study path collects each line in a fixed row
 * buffer, appends it to the sink's text and then calls step(), so the sink gets control after each
 * study. The model path gathers names and values in one list and walks it twice, which keeps the
 * header and the data line in the same order.
 */
#include "analyze/csv_writer.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "analyze/row_text.h"
#include "analyze/study_values.h"
#include "text/csv.h"
#include "text/number.h"

namespace analyze {
namespace {

// A label of plain text up to this long goes into the row as it is.
constexpr std::size_t kPlainLabelRoom = 512;
// Room for the longest label put here, up to nine doubles, the separators and the line number; a
// larger kPlainLabelRoom needs a larger kRoom.
static_assert(kPlainLabelRoom + std::size_t{16} * text::kShortestDoubleLength + 64 <=
              RowText::kRoom);

void appendCsvNumber(std::string& out, double value) {
  if (std::isfinite(value)) {
    char buffer[text::kShortestDoubleLength];
    out.append(buffer, text::writeShortestDouble(buffer, value));
  } else {
    out += "NA";
  }
}

}  // namespace

void writeStudiesCsv(const Result& result, OutputSink& sink) {
  const bool transformed = hasNaturalScale(result.measure);
  std::string& out = sink.text();
  out += "study,row,yi,vi,sei,ci_lb,ci_ub,weight";
  out += transformed ? ",transformed_yi,transformed_ci_lb,transformed_ci_ub\n" : "\n";
  sink.reserve(result.k() * (transformed ? 200 : 140));
  const StudyValues values(result);
  RowText row;
  for (std::size_t i = 0; i < result.k(); ++i) {
    const std::string_view label = result.labels[i];
    if (label.size() <= kPlainLabelRoom && text::isPlainCsvText(label)) {
      row.put(label);
    } else {
      // Such a label may be of any length, so it bypasses the row buffer. The order holds only
      // because the buffer has nothing of this study yet.
      out += text::csvField(label);
    }
    row.put(',');
    row.whole(result.lines[i]);
    // The row's numbers, their digits found first, all of them.
    const std::array<double, 9> numbers = values.row(i, transformed);
    // Without a natural scale only the first six of the nine slots are used, to match the shorter
    // header.
    const std::size_t count = transformed ? 9 : 6;
    text::ShortestDigits digits[9];
    for (std::size_t j = 0; j < count; ++j) digits[j] = text::shortestDigits(numbers[j]);
    for (std::size_t j = 0; j < count; ++j) {
      row.put(',');
      row.number(numbers[j], digits[j], "NA");
    }
    row.put('\n');
    row.appendTo(out);
    sink.step();
  }
}

std::string writeModelCsv(const Result& result) {
  const bool t = result.fit.test == meta::Test::t;
  std::vector<NamedValue> columns = modelValues(result);
  if (hasNaturalScale(result.measure)) {
    static constexpr std::string_view kTransformedNames[] = {
        "transformed_estimate", "transformed_ci_lb", "transformed_ci_ub", "transformed_pi_lb",
        "transformed_pi_ub"};
    const auto back = transformedModelValues(result);
    for (std::size_t i = 0; i < back.size(); ++i)
      columns.emplace_back(kTransformedNames[i], back[i].second);
  }
  std::string out = "measure,method,test,level,k";
  for (const auto& column : columns) {
    out += ',';
    out += column.first;
  }
  out += '\n';
  out += meta::name(result.measure);
  out += ',';
  out += meta::name(result.method);
  out += t ? ",t," : ",z,";
  appendCsvNumber(out, result.level);
  out += ',';
  out += std::to_string(result.k());
  for (const auto& column : columns) {
    out += ',';
    appendCsvNumber(out, column.second);
  }
  out += '\n';
  return out;
}

}  // namespace analyze
