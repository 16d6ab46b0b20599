// The report's body in order: the three method sections, the separator, the
// two summary boxes and the supplementary results; and the report file of a
// run.
#ifndef ZELVANT_ENGINE_REPORT_WRITER_H_
#define ZELVANT_ENGINE_REPORT_WRITER_H_

#include <memory>

#include "engine/analysis.h"
#include "engine/report.h"
#include "platform/file_system.h"

namespace zelvant {

// Appends the whole report: the three method sections, three empty lines, the
// rule of 180 "=", the rhi and rci summary boxes and the supplementary results.
// Every field reaches the report's renderings with its place. A statistic's
// fault (division by zero, illegal function call, overflow) leaves with the
// place of the field being computed.
void writeReportBody(Analysis& a, Report& report);

// Writes the whole report into `report` and commits it. A fault of the run (a
// statistic's run-time error, a field overflow, a program end) commits the
// report as far as it was written and passes the fault on; a write that fails
// ends the run with pathOrFileAccess, and any other exception (no memory)
// passes on with the file abandoned: the old report then stays as it was.
void writeAndCloseReport(Analysis& a, Report& report);

// writeAndCloseReport into `file`. Ends the run with pathOrFileAccess when
// `file` is null (it could not be created).
void writeReport(Analysis& a, std::unique_ptr<OutputFile> file);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_REPORT_WRITER_H_
