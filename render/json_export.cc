#include "render/json_export.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace zelvant {
namespace {

std::string numberText(float value) {
  return std::isfinite(value) ? shortestText(value) : std::string("null");
}

}  // namespace

std::string jsonString(std::string_view text) {
  // Invalid UTF-8 (a file name of other bytes) is replaced, never refused.
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonExport::JsonExport(std::string& out, std::string_view version) : out_(out) {
  out_ += "{\"version\": " + jsonString(version) + ", \"runs\": [";
}

const std::string& JsonExport::placeString(std::string_view text) {
  // Place texts are static literals of distinct contents, so the address and
  // the length name one text; a text at the same address with another
  // length (a prefix) is made again.
  std::string& kept = strings_[text.data()];
  if (kept.size() < 2 || kept.size() - 2 < text.size() ||
      std::string_view(kept).substr(1, text.size()) != text) {
    kept = jsonString(text);
  }
  return kept;
}

void JsonExport::startRun(const ExportRunStart& start) {
  out_ += firstRun_ ? "\n" : ",\n";
  firstRun_ = false;
  firstField_ = true;
  effects_.start(static_cast<int>(start.input.size()));
  out_ += "{\"file\": " + jsonString(start.dataFile) +
          ", \"analysis\": " + jsonString(start.analysis) + ",\n \"input\": {\"columns\": [";
  for (std::size_t c = 0; c < start.inputColumns.size(); ++c) {
    if (c) out_ += ", ";
    out_ += jsonString(start.inputColumns[c]);
  }
  out_ += "], \"studies\": [";
  for (std::size_t i = 0; i < start.input.size(); ++i) {
    out_ += i ? ",\n  [" : "\n  [";
    for (std::size_t c = 0; c < start.input[i].size(); ++c) {
      if (c) out_ += ", ";
      out_ += numberText(start.input[i][c]);
    }
    out_ += ']';
  }
  out_ += "]},\n \"fields\": [";
}

void JsonExport::placeMembers(const FieldPlace& place) {
  out_ += "\"section\": ";
  out_ += placeString(place.section);
  out_ += ", \"table\": ";
  out_ += placeString(place.table);
  out_ += ", \"study\": ";
  out_ += place.study > 0 ? std::to_string(place.study) : "null";
  out_ += ", \"row\": ";
  out_ += placeString(place.row);
  out_ += ", \"label\": ";
  out_ += placeString(place.label);
  out_ += ", \"code\": ";
  out_ += placeString(place.codeName);
}

void JsonExport::field(const FieldRecord& record) {
  effects_.see(record);
  out_ += firstField_ ? "\n  {" : ",\n  {";
  firstField_ = false;
  placeMembers(record.place);
  out_ += ", \"value\": ";
  out_ += numberText(record.value);
  out_ += ", \"text\": ";
  out_ += jsonString(record.text);
  out_ += ", \"line\": ";
  out_ += std::to_string(record.line);
  out_ += ", \"column\": ";
  out_ += std::to_string(record.offset);
  out_ += '}';
}

void JsonExport::endRun(const std::optional<ExportFault>& fault) {
  out_ += "],\n \"fault\": ";
  if (!fault) {
    out_ += "null";
  } else {
    out_ += "{\"message\": " + jsonString(fault->message) + ", ";
    placeMembers(fault->place.value_or(FieldPlace{}));
    out_ += ", \"line\": " + std::to_string(fault->line) +
            ", \"column\": " + std::to_string(fault->offset) + "}";
  }
  out_ += ",\n \"beyondReport\": [";
  const heterogeneity::Results results = effects_.results();
  bool first = true;
  for (const BeyondReportValue& extra : beyondReportValues(results)) {
    out_ += first ? "\n  {" : ",\n  {";
    first = false;
    out_ += "\"table\": " + jsonString(extra.table) + ", \"code\": " + jsonString(extra.code) +
            ", \"value\": ";
    out_ += extra.value->value ? shortestDoubleText(*extra.value->value) : "null";
    out_ += ", \"reason\": ";
    out_ += extra.value->value ? "null" : jsonString(extra.value->reason);
    out_ += '}';
  }
  out_ += "]}";
}

void JsonExport::finish() { out_ += "\n]}\n"; }

}  // namespace zelvant
