// The export of runs as records: for each run the data file, the kind of
// analysis and the input records as loaded, then every printed field with its
// place as the report writer produces it, then the fault that ended the run,
// if one did. An export writer is a rendering of the report that writes its
// format (CSV, JSON) as the fields come.
#ifndef ZELVANT_RENDER_EXPORT_RUN_H_
#define ZELVANT_RENDER_EXPORT_RUN_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_place.h"
#include "engine/report_rendering.h"

namespace zelvant {

// What is known of a run before its report is written.
struct ExportRunStart {
  std::string dataFile;       // as given on the command line
  std::string_view analysis;  // "directional", "non-directional", "correlations"
  // The names of the loaded cells: "m1", "m2", "s1", "s2", "n1", "n2" (a five-item
  // record gives s1 = s2 = s) or "r", "n1", "n2".
  std::vector<std::string_view> inputColumns;
  std::vector<std::vector<float>> input;  // one record per study, as loaded
};

// The fault that ended a run.
struct ExportFault {
  std::string message;  // the system's message ("除數為 0")
  // Where the field being computed would have stood; none when the run ended
  // outside a table.
  std::optional<FieldPlace> place;
  int line = 0;    // the report line where the report ends
  int offset = 0;  // and its column (as FieldRecord::offset)
};

class ExportWriter : public ReportRendering {
 public:
  // Each run: startRun, the report's pieces, endRun. finish() once at the end.
  virtual void startRun(const ExportRunStart& start) = 0;
  virtual void endRun(const std::optional<ExportFault>& fault) = 0;
  virtual void finish() = 0;
};

// The shortest decimal text that reads back to exactly `value` as a float
// ("0.1", "-2.5", "1e+07").
std::string shortestText(float value);

}  // namespace zelvant

#endif  // ZELVANT_RENDER_EXPORT_RUN_H_
