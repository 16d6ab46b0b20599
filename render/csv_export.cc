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
  out_ += "file,record,section,table,study,row,label,code,value,text,line,column\r\n";
}

void CsvExport::startRun(const ExportRunStart& start) {
  file_ = csvField(start.dataFile) + ",";
  columns_.clear();  // their texts begin with the file
  for (std::size_t i = 0; i < start.input.size(); ++i) {
    const std::string study = std::to_string(i + 1);
    for (std::size_t c = 0; c < start.inputColumns.size() && c < start.input[i].size(); ++c) {
      const std::string name = csvField(start.inputColumns[c]);
      out_ += file_ + "input,,input," + study + ",," + name + "," + name + "," +
              shortestText(start.input[i][c]) + ",,,\r\n";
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

// A record is put together in a buffer on the stack and appended at once.
class RecordBuffer {
 public:
  void put(std::string_view text) {
    if (size_ + text.size() > sizeof bytes_) return spill(text);
    std::memcpy(bytes_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void put(char c) {
    if (size_ == sizeof bytes_) return spill(std::string_view(&c, 1));
    bytes_[size_++] = c;
  }
  void putWhole(int value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  void putShortest(float value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  void appendTo(std::string& out) {
    out.append(bytes_, size_);
    out += overflow_;
  }

 private:
  // A record longer than the buffer (a very long file name) goes on in a string.
  void spill(std::string_view text) {
    overflow_.append(bytes_, size_);
    size_ = 0;
    overflow_ += text;
  }
  char bytes_[512];
  std::size_t size_ = 0;
  std::string overflow_;
};

}  // namespace

void CsvExport::field(const FieldRecord& record) {
  const FieldPlace& place = record.place;
  const ColumnText& column = columnText(place);
  RecordBuffer line;
  line.put(column.sectionAndTable);  // after the file and the record kind
  if (place.study > 0) line.putWhole(place.study);
  line.put(',');
  if (!place.row.empty()) line.put(fields_(place.row));
  line.put(',');
  line.put(column.labelAndCode);
  line.putShortest(record.value);
  line.put(',');
  // A printed field is 11 characters of blanks, digits, ".", "-", "+" and
  // "E": quoted when it has leading blanks.
  if (!record.text.empty() && record.text.front() == ' ') {
    line.put('"');
    line.put(record.text);
    line.put('"');
  } else {
    line.put(csvField(record.text));
  }
  line.put(',');
  line.putWhole(record.line);
  line.put(',');
  line.putWhole(record.offset);
  line.put("\r\n");
  line.appendTo(out_);
  flushIfFull();
}

void CsvExport::endRun(const std::optional<ExportFault>& fault) {
  if (!fault) return;
  const FieldPlace place = fault->place.value_or(FieldPlace{});
  out_ += file_;
  out_ += "fault,";
  out_ += fields_(place.section);
  out_ += ',';
  out_ += fields_(place.table);
  out_ += ',';
  if (place.study > 0) appendWholeNumber(out_, place.study);
  out_ += ',';
  out_ += fields_(place.row);
  out_ += ',';
  out_ += fields_(place.label);
  out_ += ',';
  out_ += fields_(place.codeName);
  out_ += ',';
  out_ += ',';
  out_ += csvField(fault->message);
  out_ += ',';
  appendWholeNumber(out_, fault->line);
  out_ += ',';
  appendWholeNumber(out_, fault->offset);
  out_ += "\r\n";
}

}  // namespace zelvant
