// The export as one JSON document (UTF-8), strings written by nlohmann-json:
//   {"version": "1.0.0", "runs": [
//     {"file": ..., "analysis": ..., "input": {"columns": [...], "studies": [[...], ...]},
//      "fields": [{"section", "table", "study" (null on totals rows), "row",
//                  "label", "code", "value", "text", "line", "column"}, ...],
//      "fault": null or {"message", "section", "table", "study", "row", "label",
//                        "code", "line", "column"},
//      "beyondReport": [{"table", "code", "value" (null when not defined),
//                        "reason" (null when defined)}, ...]}, ...]}
// Numbers are the shortest texts that read back to the same float. Every
// record (an input study, a field, a value beyond the report) is a line of
// its own, without blanks between its members.
// docs/export.md describes every member with an example.
#ifndef ZELVANT_RENDER_JSON_EXPORT_H_
#define ZELVANT_RENDER_JSON_EXPORT_H_

#include <string>
#include <string_view>

#include "render/export_run.h"
#include "render/heterogeneity_values.h"
#include "render/place_texts.h"
#include "render/text_cache.h"
#include "text/json.h"

namespace zelvant {

class JsonExport : public ExportWriter {
 public:
  // `version` is the suite's version.
  JsonExport(ExportSink sink, std::string_view version);
  void startRun(const ExportRunStart& start) override;
  void field(const FieldRecord& record) override;
  void endRun(const std::optional<ExportFault>& fault) override;
  void finish() override;

 private:
  void placeMembers(const FieldPlace& place);
  // A field's members around its study: '{"section": …, "study": ' and
  // ', "row": …, "value": '.
  PlaceTexts placeTexts(const FieldPlace& place);
  // A value's shortest text, null when it is not finite.
  void appendValue(float value);
  PlaceTextCache places_;
  RepeatedNumberText study_;
  RepeatedNumberText line_;

  TextCache<text::jsonString> strings_;  // the JSON strings of the places' texts
  StudyEffectsCollector effects_;
  bool firstRun_ = true;
  bool firstField_ = true;
};

}  // namespace zelvant

#endif  // ZELVANT_RENDER_JSON_EXPORT_H_
