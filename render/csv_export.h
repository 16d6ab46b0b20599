// The export as CSV after RFC 4180: UTF-8, CR LF line ends, a header row, a
// field in double quotes when it holds a comma, a quote, a line end or a
// leading or trailing blank (a quote inside doubled). Columns:
//   file, record, section, table, study, row, label, code, value, text, line, column
// record is "input" (one row per loaded cell: study, label and code name the
// cell, value its value), "field" (one row per printed field) or "fault" (the
// place of the field being computed, text the system's message) or "extra"
// (the last rows of a run: one row per value beyond the report, section
// "beyond the report", label and code its code name, value empty and text the
// reason when it is not defined for the data). study is
// empty on totals rows; line and column locate the field in the report.
// docs/export.md describes every column with an example.
#ifndef ZELVANT_RENDER_CSV_EXPORT_H_
#define ZELVANT_RENDER_CSV_EXPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "render/export_run.h"
#include "render/heterogeneity_values.h"
#include "render/place_texts.h"
#include "render/text_cache.h"
#include "text/csv.h"

namespace zelvant {

class CsvExport : public ExportWriter {
 public:
  // The header row at once.
  explicit CsvExport(ExportSink sink);
  void startRun(const ExportRunStart& start) override;
  void field(const FieldRecord& record) override;
  void endRun(const std::optional<ExportFault>& fault) override;
  void finish() override { flush(); }

 private:
  // A field record around its study: "file,field,section,table," and
  // ",row,label,code,".
  PlaceTexts placeTexts(const FieldPlace& place);
  void writeFault(const ExportFault& fault);

  std::string file_;  // the data file's CSV field, with its comma
  StudyEffectsCollector effects_;
  TextCache<text::csvField> fields_;
  PlaceTextCache places_;  // of this run (their texts begin with the file)
  RepeatedNumberText study_;
  RepeatedNumberText line_;
};

}  // namespace zelvant

#endif  // ZELVANT_RENDER_CSV_EXPORT_H_
