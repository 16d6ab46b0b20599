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

JsonExport::JsonExport(ExportSink sink, std::string_view version) : ExportWriter(std::move(sink)) {
  append("{\"version\": " + jsonString(version) + ", \"runs\": [");
}

void JsonExport::startRun(const ExportRunStart& start) {
  append(firstRun_ ? "\n" : ",\n");
  firstRun_ = false;
  firstField_ = true;
  effects_.start(static_cast<int>(start.input.size()));
  append("{\"file\": " + jsonString(start.dataFile) +
         ", \"analysis\": " + jsonString(start.analysis) + ",\n \"input\": {\"columns\": [");
  for (std::size_t c = 0; c < start.inputColumns.size(); ++c) {
    if (c) append(", ");
    append(jsonString(start.inputColumns[c]));
  }
  append("], \"studies\": [");
  for (std::size_t i = 0; i < start.input.size(); ++i) {
    append(i ? ",\n  [" : "\n  [");
    for (std::size_t c = 0; c < start.input[i].size(); ++c) {
      if (c) append(", ");
      append(numberText(start.input[i][c]));
    }
    append(']');
  }
  append("]},\n \"fields\": [");
}

void JsonExport::placeMembers(const FieldPlace& place) {
  append("\"section\": ");
  append(strings_(place.section));
  append(", \"table\": ");
  append(strings_(place.table));
  append(", \"study\": ");
  if (place.study > 0) {
    appendNumber(place.study);
  } else {
    append("null");
  }
  append(", \"row\": ");
  append(strings_(place.row));
  append(", \"label\": ");
  append(strings_(place.label));
  append(", \"code\": ");
  append(strings_(place.codeName));
}

const JsonExport::ColumnText& JsonExport::columnText(const FieldPlace& place) {
  const auto found = columns_.find(place.columnLabel);
  if (found != columns_.end()) return found->second;
  ColumnText text{"{\"section\": " + strings_(place.section) +
                      ", \"table\": " + strings_(place.table) + ", \"study\": ",
                  ", \"label\": " + strings_(place.label) +
                      ", \"code\": " + strings_(place.codeName) + ", \"value\": "};
  if (!place.columnLabel) {  // a place without declarations is not kept
    static thread_local ColumnText scratch;
    scratch = std::move(text);
    return scratch;
  }
  return columns_.emplace(place.columnLabel, std::move(text)).first->second;
}

void JsonExport::field(const FieldRecord& record) {
  effects_.see(record);
  append(firstField_ ? "\n  " : ",\n  ");
  firstField_ = false;
  const FieldPlace& place = record.place;
  const ColumnText& column = columnText(place);
  append(column.beforeStudy);
  if (place.study > 0) {
    appendNumber(place.study);
  } else {
    append("null");
  }
  append(", \"row\": ");
  append(strings_(place.row));
  append(column.afterRow);
  if (std::isfinite(record.value)) {
    appendNumber(record.value);
  } else {
    append("null");
  }
  // A printed field holds only blanks, digits, ".", "-", "+" and "E": nothing
  // to escape.
  append(", \"text\": \"");
  append(record.text);
  append("\", \"line\": ");
  appendNumber(record.line);
  append(", \"column\": ");
  appendNumber(record.offset);
  append('}');
  flushIfFull();
}

void JsonExport::endRun(const std::optional<ExportFault>& fault) {
  append("],\n \"fault\": ");
  if (!fault) {
    append("null");
  } else {
    append("{\"message\": " + jsonString(fault->message) + ", ");
    placeMembers(fault->place.value_or(FieldPlace{}));
    append(", \"line\": " + std::to_string(fault->line) +
           ", \"column\": " + std::to_string(fault->offset) + "}");
  }
  append(",\n \"beyondReport\": [");
  const heterogeneity::Results results = effects_.results();
  bool first = true;
  for (const BeyondReportValue& extra : beyondReportValues(results)) {
    append(first ? "\n  {" : ",\n  {");
    first = false;
    append("\"table\": " + jsonString(extra.table) + ", \"code\": " + jsonString(extra.code) +
           ", \"value\": ");
    append(extra.value->value ? shortestDoubleText(*extra.value->value) : "null");
    append(", \"reason\": ");
    append(extra.value->value ? "null" : jsonString(extra.value->reason));
    append('}');
  }
  append("]}");
  flushIfFull();
}

void JsonExport::finish() {
  append("\n]}\n");
  flush();
}

}  // namespace zelvant
