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
  out_ += "{\"version\": " + jsonString(version) + ", \"runs\": [";
}

void JsonExport::startRun(const ExportRunStart& start) {
  out_ += firstRun_ ? "\n" : ",\n";
  firstRun_ = false;
  firstField_ = true;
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
  out_ += strings_(place.section);
  out_ += ", \"table\": ";
  out_ += strings_(place.table);
  out_ += ", \"study\": ";
  if (place.study > 0) {
    appendWholeNumber(out_, place.study);
  } else {
    out_ += "null";
  }
  out_ += ", \"row\": ";
  out_ += strings_(place.row);
  out_ += ", \"label\": ";
  out_ += strings_(place.label);
  out_ += ", \"code\": ";
  out_ += strings_(place.codeName);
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
  out_ += firstField_ ? "\n  " : ",\n  ";
  firstField_ = false;
  const FieldPlace& place = record.place;
  const ColumnText& column = columnText(place);
  out_ += column.beforeStudy;
  if (place.study > 0) {
    appendWholeNumber(out_, place.study);
  } else {
    out_ += "null";
  }
  out_ += ", \"row\": ";
  out_ += strings_(place.row);
  out_ += column.afterRow;
  if (std::isfinite(record.value)) {
    appendShortestText(out_, record.value);
  } else {
    out_ += "null";
  }
  // A printed field holds only blanks, digits, ".", "-", "+" and "E": nothing
  // to escape.
  out_ += ", \"text\": \"";
  out_ += record.text;
  out_ += "\", \"line\": ";
  appendWholeNumber(out_, record.line);
  out_ += ", \"column\": ";
  appendWholeNumber(out_, record.offset);
  out_ += '}';
  flushIfFull();
}

void JsonExport::endRun(const std::optional<ExportFault>& fault) {
  out_ += "],\n \"fault\": ";
  if (!fault) {
    out_ += "null}";
    return;
  }
  out_ += "{\"message\": " + jsonString(fault->message) + ", ";
  placeMembers(fault->place.value_or(FieldPlace{}));
  out_ += ", \"line\": " + std::to_string(fault->line) +
          ", \"column\": " + std::to_string(fault->offset) + "}}";
}

void JsonExport::finish() {
  out_ += "\n]}\n";
  flush();
}

}  // namespace zelvant
