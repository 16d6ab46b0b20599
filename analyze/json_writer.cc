/*
 * Writes a result as one JSON object, straight into the sink's text: the settings, the omitted
 * rows, the studies, the model, its back-transformed values, then the sections of the further
 * questions. Each study's row is put together in a RowText and appended to that text, after which
 * the sink may hand the text on and empty it. Nothing written earlier can therefore be looked at
 * or changed later, and commas are decided before each item, not removed after the last.
 */
#include "analyze/json_writer.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "analyze/question_writers.h"
#include "analyze/row_text.h"
#include "analyze/study_values.h"
#include "text/json.h"
#include "text/number.h"

namespace analyze {
namespace {

// A label of plain text up to this long goes into the row as it is: the row
// then holds it, its key and the row's numbers.
constexpr std::size_t kPlainLabelRoom = 512;
// The budget of one row: the longest plain label, sixteen numbers where a row has at most nine and
// a file line, and 256 bytes for keys and punctuation. Fields added to the row have to stay within
// it.
static_assert(kPlainLabelRoom + std::size_t{16} * text::kShortestDoubleLength + 256 <=
              RowText::kRoom);

}  // namespace

void writeJson(const Result& result, OutputSink& sink) {
  const meta::Fit& fit = result.fit;
  const bool t = fit.test == meta::Test::t;
  const bool transformed = hasNaturalScale(result.measure);
  // The reference stays good throughout, as the sink empties this same string when it hands a
  // piece on and never replaces it.
  std::string& out = sink.text();
  // The size of the whole text, near enough that a million studies kept
  // whole do not regrow it: a row a study, and one more in each section of a
  // row a study (leave-one-out, influence, cumulative: about 300 bytes).
  std::size_t labels = 0;
  for (const std::string_view label : result.labels) labels += label.size();
  const Questions& questions = result.questions;
  const std::size_t sections = (questions.leaveOneOut ? 1 : 0) + (questions.influence ? 1 : 0) +
                               (questions.cumulative ? 1 : 0);
  // With two sections and a measure that has a natural scale, a study counts 300 + 2 * 330 = 960
  // bytes, and its label three times. A guess too low only costs a regrowth. A sink that hands its
  // text on ignores the request.
  sink.reserve(1024 + result.omitted.size() * 96 + labels * (1 + sections) +
               result.k() * ((transformed ? 300 : 230) + sections * 330));
  out += '{';
  // The comma goes before every key but the first, so a section ends with its bare value and need
  // not know whether another follows.
  const auto key = [&](std::string_view name, bool firstKey = false) {
    out += firstKey ? "\n  " : ",\n  ";
    text::appendJsonString(out, name);
    out += ": ";
  };
  key("measure", true);
  out += text::jsonString(meta::name(result.measure));
  key("method");
  out += text::jsonString(meta::name(result.method));
  key("test");
  out += t ? "\"t\"" : "\"z\"";
  key("level");
  appendJsonNumber(out, result.level);
  key("k");
  out += std::to_string(result.k());

  key("omitted");
  out += '[';
  for (std::size_t i = 0; i < result.omitted.size(); ++i) {
    const OmittedRow& row = result.omitted[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"row\": " + std::to_string(row.line) + ", \"study\": ";
    out += row.label.empty() ? std::string("null") : text::jsonString(row.label);
    out += ", \"reason\": ";
    out += text::jsonString(omittedReason(row));
    out += '}';
  }
  out += result.omitted.empty() ? "]" : "\n  ]";

  key("studies");
  out += '[';
  const StudyValues values(result);
  RowText row;
  for (std::size_t i = 0; i < result.k(); ++i) {
    if (i) row.put(",");
    row.put("\n    {\"study\": ");
    const std::string_view label = result.labels[i];
    if (label.size() <= kPlainLabelRoom && text::isPlainJsonText(label)) {
      row.put('"');
      row.put(label);
      row.put('"');
    } else {
      // The start of the row has to reach the output before the escaped label does, or the label
      // would stand ahead of its own key. The row then goes on from empty, as it also does for
      // each next study.
      row.appendTo(out);
      text::appendJsonString(out, label);
    }
    row.put(", \"row\": ");
    row.whole(result.lines[i]);
    // The row's numbers, their digits found first, all of them.
    const std::array<double, 9> numbers = values.row(i, transformed);
    // Without a natural scale just the first six numbers are used; the last three, and their
    // digits, are neither prepared nor read.
    const std::size_t count = transformed ? 9 : 6;
    text::ShortestDigits digits[9];
    for (std::size_t j = 0; j < count; ++j) digits[j] = text::shortestDigits(numbers[j]);
    row.put(", \"yi\": ");
    row.number(numbers[0], digits[0], "null");
    row.put(", \"vi\": ");
    row.number(numbers[1], digits[1], "null");
    row.put(", \"sei\": ");
    row.number(numbers[2], digits[2], "null");
    row.put(", \"ci_lb\": ");
    row.number(numbers[3], digits[3], "null");
    row.put(", \"ci_ub\": ");
    row.number(numbers[4], digits[4], "null");
    row.put(", \"weight\": ");
    row.number(numbers[5], digits[5], "null");
    if (transformed) {
      row.put(", \"transformed\": {\"yi\": ");
      row.number(numbers[6], digits[6], "null");
      row.put(", \"ci_lb\": ");
      row.number(numbers[7], digits[7], "null");
      row.put(", \"ci_ub\": ");
      row.number(numbers[8], digits[8], "null");
      row.put("}}");
    } else {
      row.put(", \"transformed\": null}");
    }
    row.appendTo(out);
    // Called once the whole row is in the text, so a piece handed on from here ends between two
    // studies.
    sink.step();
  }
  out += result.k() == 0 ? "]" : "\n  ]";

  key("model");
  out += '{';
  const std::vector<NamedValue> model = modelValues(result);
  bool firstModel = true;
  for (const auto& [name, value] : model) {
    out += firstModel ? "\n    " : ",\n    ";
    firstModel = false;
    out += text::jsonString(name);
    out += ": ";
    appendJsonNumber(out, value);
  }
  out += "\n  }";

  key("transformed");
  if (transformed) {
    out += '{';
    const auto back = transformedModelValues(result);
    bool firstBack = true;
    for (const auto& [name, value] : back) {
      out += firstBack ? "\n    " : ",\n    ";
      firstBack = false;
      out += text::jsonString(name);
      out += ": ";
      appendJsonNumber(out, value);
    }
    out += "\n  }";
  } else {
    out += "null";
  }
  // The text now ends in a value without a comma and the object is still open, so each key added
  // here has to bring its own leading comma.
  appendQuestionsJson(sink, result);
  out += "\n}\n";
}

}  // namespace analyze
