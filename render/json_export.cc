/*
 * Writes all runs as one JSON object, which is complete only after finish. The constructor opens
 * the "runs" array, startRun opens a run and its "fields" array, field adds one object to it, and
 * endRun closes the array and adds the fault and the values beyond the report. The calls must keep
 * this order, since each one continues the text where the last one stopped. effects_ collects from
 * the fields what endRun computes with.
 */
#include "render/json_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "text/number.h"

namespace zelvant {

JsonExport::JsonExport(ExportSink sink, std::string_view version) : ExportWriter(std::move(sink)) {
  append("{\"version\":" + text::jsonString(version) + ",\"runs\":[");
}

void JsonExport::startRun(const ExportRunStart& start) {
  // The separator stands before a run, not after it, because a run cannot know whether another
  // follows. firstRun_ lasts for the whole export, while firstField_ is set again for each run.
  append(firstRun_ ? "\n" : ",\n");
  firstRun_ = false;
  firstField_ = true;
  effects_.start(start.studies);
  append("{\"file\":" + text::jsonString(start.dataFile) +
         ",\"analysis\":" + text::jsonString(start.analysis) + ",\n\"input\":{\"columns\":[");
  for (std::size_t c = 0; c < start.inputColumns.size(); ++c) {
    if (c) append(',');
    append(text::jsonString(start.inputColumns[c]));
  }
  append("],\"studies\":[");
  const std::size_t columns = start.inputColumns.size();
  // Only whole studies are written: 8 cells in 3 columns give at most 2. Without columns the count
  // is 0, which avoids a division by zero.
  const std::size_t studies = std::min(static_cast<std::size_t>(std::max(start.studies, 0)),
                                       columns == 0 ? 0 : start.input.size() / columns);
  for (std::size_t i = 0; i < studies; ++i) {
    append(i ? ",\n[" : "\n[");
    for (std::size_t c = 0; c < columns; ++c) {
      if (c) append(',');
      // Cells lie study by study: with 3 columns, the last cell of the second study is 1 * 3 + 2 =
      // 5.
      appendValue(start.input[i * columns + c]);
    }
    append(']');
  }
  append(']');
  // A data file with a header: the studies' labels and file lines.
  if (!start.labels.empty()) {
    // Without labels the member is left out altogether rather than written as an empty array; the
    // same holds for "lines" below.
    append(",\n\"labels\":[");
    for (std::size_t i = 0; i < start.labels.size(); ++i) {
      if (i) append(',');
      append(text::jsonString(start.labels[i]));
    }
    append(']');
  }
  if (!start.lines.empty()) {
    append(",\n\"lines\":[");
    for (std::size_t i = 0; i < start.lines.size(); ++i) {
      if (i) append(',');
      append(std::to_string(start.lines[i]));
    }
    append(']');
  }
  // The brace closes "input"; the "fields" array stays open until endRun.
  append("},\n\"fields\":[");
}

// Writes the members without braces, so that the fault can put its own members around them. Names
// and order match those in placeTexts; a change to one belongs in the other too.
void JsonExport::placeMembers(const FieldPlace& place) {
  append("\"section\":");
  append(strings_(place.section));
  append(",\"table\":");
  append(strings_(place.table));
  append(",\"study\":");
  if (place.study > 0) {
    appendNumber(place.study);
  } else {
    append("null");
  }
  append(",\"row\":");
  append(strings_(place.row));
  append(",\"label\":");
  append(strings_(place.label));
  append(",\"code\":");
  append(strings_(place.codeName));
}

// The texts hold nothing of the run or its file, so startRun does not need to clear places_.
PlaceTexts JsonExport::placeTexts(const FieldPlace& place) {
  PlaceTexts texts;
  texts.beforeStudy = RecordPiece("{\"section\":" + strings_(place.section) +
                                  ",\"table\":" + strings_(place.table) + ",\"study\":");
  texts.afterStudy =
      RecordPiece(",\"row\":" + strings_(place.row) + ",\"label\":" + strings_(place.label) +
                  ",\"code\":" + strings_(place.codeName) + ",\"value\":");
  texts.effect = studyEffectPart(place.section, place.table, place.codeName);
  return texts;
}

// JSON has no infinity or NaN, so such a value becomes null.
void JsonExport::appendValue(float value) {
  if (std::isfinite(value)) {
    appendNumber(value);
  } else {
    append("null");
  }
}

namespace {

// The most a field record holds beside its place texts and printed text:
// the separator before it, its study, value, line and column, and the member
// names between them.
constexpr std::size_t kNumbersRoom = 3 * RepeatedNumberText::kRoom + kShortestTextRoom + 64;

// Does without put's test for an empty text, as it is called with string literals only.
char* putLiteral(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

void JsonExport::field(const FieldRecord& record) {
  const FieldPlace& place = record.place;
  PlaceTexts& texts = places_(place, [this](const FieldPlace& p) { return placeTexts(p); });
  effects_.take(texts.effect, place.study, record.value);
  char* at = room(texts.beforeStudy.size() + texts.afterStudy.size() + record.text.size() +
                  kNumbersRoom + RecordPiece::kSlack);
  // With the separator in front, endRun can close the array without a trailing comma, even when no
  // field came.
  at = firstField_ ? putLiteral(at, "\n") : putLiteral(at, ",\n");
  firstField_ = false;
  // The parts go in from left to right, because a piece or number may be copied past the end that
  // put returns and the next part overwrites that spill.
  at = texts.beforeStudy.put(at);  // {"section":…,"table":…,"study":
  at = place.study > 0 ? study_.put(at, place.study) : putLiteral(at, "null");
  at = texts.afterStudy.put(at);  // ,"row":…,"label":…,"code":…,"value":
  // A value that is not finite becomes null, but its printed text still follows below.
  at = std::isfinite(record.value) ? writeShortestText(at, record.value) : putLiteral(at, "null");
  // A printed field holds only blanks, digits, ".", "-", "+" and "E": nothing
  // to escape.
  at = putLiteral(at, ",\"text\":\"");
  at = putFieldText(at, record.text);
  at = putLiteral(at, "\",\"line\":");
  at = line_.put(at, record.line);
  at = putLiteral(at, ",\"column\":");
  at = texts.offset.put(at, record.offset);
  *at++ = '}';
  used(at);
  flushIfFull();
}

void JsonExport::endRun(const std::optional<ExportFault>& fault) {
  append("],\n\"fault\":");
  if (!fault) {
    append("null");
  } else {
    append("{\"message\":" + text::jsonString(fault->message) + ",");
    placeMembers(fault->place.value_or(FieldPlace{}));
    append(",\"line\":" + std::to_string(fault->line) +
           ",\"column\":" + std::to_string(fault->offset) + "}");
  }
  append(",\n\"beyondReport\":[");
  // Kept in a local because the extras below only point to their values.
  const heterogeneity::Results results = effects_.results();
  bool first = true;
  for (const BeyondReportValue& extra : beyondReportValues(results)) {
    append(first ? "\n{" : ",\n{");
    first = false;
    append("\"table\":" + text::jsonString(extra.table) +
           ",\"code\":" + text::jsonString(extra.code) + ",\"value\":");
    // Exactly one of "value" and "reason" is null: a defined value has no reason, and an undefined
    // one shows its reason.
    append(extra.value->value ? text::shortestDoubleText(*extra.value->value) : "null");
    append(",\"reason\":");
    append(extra.value->value ? "null" : text::jsonString(reasonText(extra.value->reason)));
    append('}');
  }
  // Closes "beyondReport" and the run's object, but not the "runs" array, which may take another
  // run.
  append("]}");
  flushIfFull();
}

void JsonExport::finish() {
  // Closes "runs" and the outer object, so it may be written only once. The flush then hands over
  // what is left, however little.
  append("\n]}\n");
  flush();
}

}  // namespace zelvant
