#include "render/csv_export.h"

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

CsvExport::CsvExport(std::string& out) : out_(out) {
  out_ += "file,record,section,table,study,row,label,code,value,text,line,column\r\n";
}

void CsvExport::startRun(const ExportRunStart& start) {
  file_ = csvField(start.dataFile) + ",";
  effects_.start(static_cast<int>(start.input.size()));
  for (std::size_t i = 0; i < start.input.size(); ++i) {
    const std::string study = std::to_string(i + 1);
    for (std::size_t c = 0; c < start.inputColumns.size() && c < start.input[i].size(); ++c) {
      const std::string name = csvField(start.inputColumns[c]);
      out_ += file_ + "input,,input," + study + ",," + name + "," + name + "," +
              shortestText(start.input[i][c]) + ",,,\r\n";
    }
  }
}

void CsvExport::placeColumns(const FieldPlace& place) {
  out_ += csvField(place.section);
  out_ += ',';
  out_ += csvField(place.table);
  out_ += ',';
  if (place.study > 0) out_ += std::to_string(place.study);
  out_ += ',';
  out_ += csvField(place.row);
  out_ += ',';
  out_ += csvField(place.label);
  out_ += ',';
  out_ += csvField(place.codeName);
  out_ += ',';
}

void CsvExport::field(const FieldRecord& record) {
  effects_.see(record);
  out_ += file_;
  out_ += "field,";
  placeColumns(record.place);
  out_ += shortestText(record.value);
  out_ += ',';
  out_ += csvField(record.text);
  out_ += ',';
  out_ += std::to_string(record.line);
  out_ += ',';
  out_ += std::to_string(record.offset);
  out_ += "\r\n";
}

void CsvExport::endRun(const std::optional<ExportFault>& fault) {
  if (fault) writeFault(*fault);
  const heterogeneity::Results results = effects_.results();
  for (const BeyondReportValue& extra : beyondReportValues(results)) {
    const std::string code = csvField(extra.code);
    out_ += file_ + "extra," + csvField(kBeyondReportSection) + "," + csvField(extra.table) +
            ",,," + code + "," + code + ",";
    if (extra.value->value) {
      out_ += shortestDoubleText(*extra.value->value) + ",";
    } else {
      out_ += "," + csvField(extra.value->reason);
    }
    out_ += ",,\r\n";
  }
}

void CsvExport::writeFault(const ExportFault& fault) {
  out_ += file_;
  out_ += "fault,";
  placeColumns(fault.place.value_or(FieldPlace{}));
  out_ += ',';
  out_ += csvField(fault.message);
  out_ += ',';
  out_ += std::to_string(fault.line);
  out_ += ',';
  out_ += std::to_string(fault.offset);
  out_ += "\r\n";
}

}  // namespace zelvant
