/*
 * Turns each run into CSV records of twelve columns, built in ExportWriter's buffer and handed to
 * the sink in large pieces. startRun writes the input cells and study lines, field adds a record
 * for each printed field, and endRun writes the fault, if there is one, and then the values beyond
 * the report. startRun has to come first: it sets file_, which begins the run's records, and
 * empties the cached place texts built on it. effects_ gathers di and σdi^2 while the fields pass,
 * and endRun computes from them.
 */
#include "render/csv_export.h"

#include <algorithm>
#include <cstring>

#include "text/number.h"

namespace zelvant {

CsvExport::CsvExport(ExportSink sink) : ExportWriter(std::move(sink)) {
  append("file,record,section,table,study,row,label,code,value,text,line,column\r\n");
}

void CsvExport::startRun(const ExportRunStart& start) {
  file_ = text::csvField(start.dataFile) + ",";
  places_.clear();  // their texts begin with the file
  effects_.start(start.studies);
  // A cell's record: "file,input,,input,", its study, ",,name,name,", its
  // value, ",,,".
  const RecordPiece before(file_ + "input,,input,");
  // Label and code are both the column's name, so a piece such as ",,m1,m1," ends the study,
  // leaves the row empty and fills both.
  std::vector<RecordPiece> names;
  std::size_t longest = 0;
  for (const std::string_view name : start.inputColumns) {
    const std::string field = text::csvField(name);
    names.emplace_back(",," + field + "," + field + ",");
    longest = std::max(longest, names.back().size());
  }
  // Sized for the longest name, so one sum serves each cell; kSlack covers the padding that
  // RecordPiece::put copies past its text.
  const std::size_t recordRoom = before.size() + longest + RecordPiece::kSlack +
                                 RepeatedNumberText::kRoom + kShortestTextRoom + 8;
  RepeatedNumberText study;
  const float* cell = start.input.data();
  // Only whole studies are written: 20 cells under 6 names give at most 3, and the last 2 cells
  // are left out. Without names the count is 0, which also avoids a division by zero.
  const int studies = std::min(
      start.studies, names.empty() ? 0 : static_cast<int>(start.input.size() / names.size()));
  for (int i = 1; i <= studies; ++i) {
    for (const RecordPiece& name : names) {
      char* at = before.put(room(recordRoom));
      at = study.put(at, i);
      at = name.put(at);
      at = writeShortestText(at, *cell++);
      constexpr std::string_view kEnd = ",,,\r\n";
      std::memcpy(at, kEnd.data(), kEnd.size());
      used(at + kEnd.size());
      flushIfFull();
    }
  }
  // A data file with a header: a record of each study's label (its text)
  // and its line in the file.
  for (std::size_t i = 0; i < start.lines.size(); ++i) {
    // The label goes into the text column and the file line into the line column. A study beyond
    // the end of the labels gets an empty text.
    append(file_ + "study,,input," + std::to_string(i + 1) + ",,study,study,," +
           (i < start.labels.size() ? text::csvField(start.labels[i]) : std::string()) + "," +
           std::to_string(start.lines[i]) + ",\r\n");
    flushIfFull();
  }
}

PlaceTexts CsvExport::placeTexts(const FieldPlace& place) {
  PlaceTexts texts;
  // The study is in neither piece, because it changes from row to row while the rest of the place
  // repeats.
  texts.beforeStudy =
      RecordPiece(file_ + "field," + fields_(place.section) + "," + fields_(place.table) + ",");
  texts.afterStudy = RecordPiece("," + fields_(place.row) + "," + fields_(place.label) + "," +
                                 fields_(place.codeName) + ",");
  texts.effect = studyEffectPart(place.section, place.table, place.codeName);
  return texts;
}

namespace {

// The most a record holds beside its place texts and printed text: a study,
// a value, a line and a column, the separators and the line end.
constexpr std::size_t kNumbersRoom = 3 * RepeatedNumberText::kRoom + kShortestTextRoom + 8;

}  // namespace

void CsvExport::field(const FieldRecord& record) {
  const FieldPlace& place = record.place;
  PlaceTexts& texts = places_(place, [this](const FieldPlace& p) { return placeTexts(p); });
  effects_.take(texts.effect, place.study, record.value);
  // file,field,section,table,study,row,label,code,value,text,line,column
  char* at = room(texts.beforeStudy.size() + texts.afterStudy.size() + 2 * record.text.size() + 2 +
                  kNumbersRoom + RecordPiece::kSlack);
  // Pieces and numbers are copied in fixed sizes that can run past the end put returns, so the
  // record must be built from left to right, each part overwriting the spill of the one before.
  // The room counts the text twice plus 2, for doubled quotes and the outer pair.
  at = texts.beforeStudy.put(at);
  if (place.study > 0) at = study_.put(at, place.study);
  at = texts.afterStudy.put(at);
  at = writeShortestText(at, record.value);
  *at++ = ',';
  // A printed field is 11 characters of blanks, digits, ".", "-", "+" and
  // "E": quoted for its leading blanks.
  if (!record.text.empty() && record.text.front() == ' ') {
    *at++ = '"';
    at = putFieldText(at, record.text);
    *at++ = '"';
  } else {
    at = put(at, text::csvField(record.text));
  }
  *at++ = ',';
  at = line_.put(at, record.line);
  *at++ = ',';
  at = texts.offset.put(at, record.offset);
  *at++ = '\r';
  *at++ = '\n';
  used(at);
  flushIfFull();
}

void CsvExport::endRun(const std::optional<ExportFault>& fault) {
  if (fault) writeFault(*fault);
  // The extras hold pointers to their values, so the results stay in a local for the whole loop.
  const heterogeneity::Results results = effects_.results();
  for (const BeyondReportValue& extra : beyondReportValues(results)) {
    const std::string code = text::csvField(extra.code);
    append(file_ + "extra," + text::csvField(kBeyondReportSection) + "," +
           text::csvField(extra.table) + ",,," + code + "," + code + ",");
    // Either the value or the reason is written, with one comma between the two columns in both
    // branches, so the record keeps its twelve columns.
    if (extra.value->value) {
      append(text::shortestDoubleText(*extra.value->value));
      append(',');
    } else {
      append(',');
      append(text::csvField(reasonText(extra.value->reason)));
    }
    append(",,\r\n");
  }
  flushIfFull();
}

// A fault outside a table has no place; a default FieldPlace then stands in, so the separators are
// the same.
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
  // This second comma leaves the value column empty.
  append(',');
  append(text::csvField(fault.message));
  append(',');
  appendNumber(fault.line);
  append(',');
  appendNumber(fault.offset);
  append("\r\n");
}

}  // namespace zelvant
