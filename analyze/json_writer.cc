#include "analyze/json_writer.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "analyze/question_writers.h"
#include "analyze/study_values.h"
#include "text/json.h"

namespace analyze {

void writeJson(const Result& result, OutputSink& sink) {
  const meta::Fit& fit = result.fit;
  const bool t = fit.test == meta::Test::t;
  const bool transformed = hasNaturalScale(result.measure);
  std::string& out = sink.text();
  // The size of the whole text, near enough that a million studies kept
  // whole do not regrow it.
  std::size_t labels = 0;
  for (const std::string_view label : result.labels) labels += label.size();
  sink.reserve(1024 + result.omitted.size() * 96 + labels + result.k() * (transformed ? 300 : 230));
  out += '{';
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
  for (std::size_t i = 0; i < result.k(); ++i) {
    out += i ? ",\n    " : "\n    ";
    out += "{\"study\": ";
    text::appendJsonString(out, result.labels[i]);
    out += ", \"row\": ";
    out += std::to_string(result.lines[i]);
    const double lower = values.ciLower(i);
    const double upper = values.ciUpper(i);
    const std::pair<std::string_view, double> fields[] = {
        {", \"yi\": ", values.yi(i)},   {", \"vi\": ", values.vi(i)},
        {", \"sei\": ", values.sei(i)}, {", \"ci_lb\": ", lower},
        {", \"ci_ub\": ", upper},       {", \"weight\": ", values.weightPercent(i)}};
    for (const auto& [name, value] : fields) {
      out += name;
      appendJsonNumber(out, value);
    }
    out += ", \"transformed\": ";
    if (transformed) {
      out += "{\"yi\": ";
      appendJsonNumber(out, natural(result.measure, values.yi(i)));
      out += ", \"ci_lb\": ";
      appendJsonNumber(out, natural(result.measure, lower));
      out += ", \"ci_ub\": ";
      appendJsonNumber(out, natural(result.measure, upper));
      out += '}';
    } else {
      out += "null";
    }
    out += '}';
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
  appendQuestionsJson(out, result);
  out += "\n}\n";
}

}  // namespace analyze
