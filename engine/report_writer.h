// The report's body in order: the three method sections, the separator, the
// two summary boxes and the supplementary results; and the report file of a
// legacy program run.
#ifndef ZELVANT_ENGINE_REPORT_WRITER_H_
#define ZELVANT_ENGINE_REPORT_WRITER_H_

#include <string>

#include "engine/analysis.h"
#include "engine/report.h"

namespace zelvant {

// Appends the whole report: the three method sections, three empty lines, the
// rule of 180 "=", the rhi and rci summary boxes and the supplementary results.
// Every field reaches the report's renderings with its place. A run-time
// fault leaves with the place of the field being computed.
void writeReportBody(Analysis& a, Report& report);

// Creates the report file `path`, writes the report and closes it. A fault
// ends the run with the report as far as it was written.
void writeReport(Analysis& a, const std::string& path);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_REPORT_WRITER_H_
