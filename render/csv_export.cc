#include "render/csv_export.h"

#include <charconv>
#include <cstring>

namespace zelvant {

std::string csvField(std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

CsvExport::CsvExport(ExportSink sink) : ExportWriter(std::move(sink)) {
  append("file,record,section,table,study,row,label,code,value,text,line,column\r\n");
}

void CsvExport::startRun(const ExportRunStart& start) {
  file_ = csvField(start.dataFile) + ",";
  columns_.clear();  // their texts begin with the file
  effects_.start(static_cast<int>(start.input.size()));
  for (std::size_t i = 0; i < start.input.size(); ++i) {
    const std::string study = std::to_string(i + 1);
    for (std::size_t c = 0; c < start.inputColumns.size() && c < start.input[i].size(); ++c) {
      const std::string name = csvField(start.inputColumns[c]);
      append(file_ + "input,,input," + study + ",," + name + "," + name + "," +
             shortestText(start.input[i][c]) + ",,,\r\n");
      flushIfFull();
    }
  }
}

const CsvExport::ColumnText& CsvExport::columnText(const FieldPlace& place) {
  const auto found = columns_.find(place.columnLabel);
  if (found != columns_.end()) return found->second;
  ColumnText text{file_ + "field," + fields_(place.section) + "," + fields_(place.table) + ",",
                  fields_(place.label) + "," + fields_(place.codeName) + ","};
  // A place without declarations (a fault outside a table) is not kept.
  if (!place.columnLabel) {
    static thread_local ColumnText scratch;
    scratch = std::move(text);
    return scratch;
  }
  return columns_.emplace(place.columnLabel, std::move(text)).first->second;
}

namespace {

// Three whole numbers of at most 16 characters, a float of at most 32 and
// the separators and line end.
constexpr std::size_t kNumbersRoom = 3 * 16 + 32 + 8;

char* put(char* at, std::string_view text) {
  if (text.empty()) return at;  // its data may be null
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

void CsvExport::field(const FieldRecord& record) {
  effects_.see(record);
  const FieldPlace& place = record.place;
  const ColumnText& column = columnText(place);
  const std::string_view row = place.row.empty() ? std::string_view() : fields_(place.row);
  // A printed field is 11 characters of blanks, digits, ".", "-", "+" and
  // "E": quoted when it has leading blanks.
  const std::string text = record.text.empty() || record.text.front() == ' '
                               ? "\"" + record.text + "\""
                               : csvField(record.text);
  const std::size_t most = column.sectionAndTable.size() + column.labelAndCode.size() + row.size() +
                           text.size() + kNumbersRoom;
  if (most > kRecordRoom) {  // a very long file name
    std::string line = column.sectionAndTable;
    if (place.study > 0) line += std::to_string(place.study);
    line += "," + std::string(row) + "," + column.labelAndCode + shortestText(record.value) + "," +
            text + "," + std::to_string(record.line) + "," + std::to_string(record.offset) + "\r\n";
    append(line);
    flushIfFull();
    return;
  }
  char* at = room(most);
  char* const end = at + most;
  at = put(at, column.sectionAndTable);  // after the file and the record kind
  if (place.study > 0) at = std::to_chars(at, end, place.study).ptr;
  *at++ = ',';
  at = put(at, row);
  *at++ = ',';
  at = put(at, column.labelAndCode);
  at = std::to_chars(at, end, record.value).ptr;
  *at++ = ',';
  at = put(at, text);
  *at++ = ',';
  at = std::to_chars(at, end, record.line).ptr;
  *at++ = ',';
  at = std::to_chars(at, end, record.offset).ptr;
  *at++ = '\r';
  *at++ = '\n';
  used(at);
  flushIfFull();
}

void CsvExport::endRun(const std::optional<ExportFault>& fault) {
  if (fault) writeFault(*fault);
  const heterogeneity::Results results = effects_.results();
  for (const BeyondReportValue& extra : beyondReportValues(results)) {
    const std::string code = csvField(extra.code);
    append(file_ + "extra," + csvField(kBeyondReportSection) + "," + csvField(extra.table) + ",,," +
           code + "," + code + ",");
    if (extra.value->value) {
      append(shortestDoubleText(*extra.value->value) + ",");
    } else {
      append("," + csvField(extra.value->reason));
    }
    append(",,\r\n");
  }
  flushIfFull();
}

void CsvExport::writeFault(const ExportFault& fault) {
  const FieldPlace place = fault.place.value_or(FieldPlace{});
  append(file_);
  append("fault,");
  append(fields_(place.section));
  append(',');
  append(fields_(place.table));
  append(',');
  if (place.study > 0) appendNumber(place.study);
  append(',');
  append(fields_(place.row));
  append(',');
  append(fields_(place.label));
  append(',');
  append(fields_(place.codeName));
  append(',');
  append(',');
  append(csvField(fault.message));
  append(',');
  appendNumber(fault.line);
  append(',');
  appendNumber(fault.offset);
  append("\r\n");
}

}  // namespace zelvant
