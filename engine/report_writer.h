// The report file: its name, its frame around the three method sections, and
// the two summary boxes that set the main pooled results side by side.
#ifndef ZELVANT_ENGINE_REPORT_WRITER_H_
#define ZELVANT_ENGINE_REPORT_WRITER_H_

#include <string>
#include <string_view>

#include "engine/analysis.h"
#include "engine/report.h"
#include "engine/single.h"
#include "platform/command_line.h"

namespace zelvant {

// The report's name: the data file's directory part as given, then its file
// name upper-cased, up to and including the first "." of the file name and
// "prn" (or the whole file name and ".prn" when it has no "."):
// data/study1.txt gives data/STUDY1.prn, A.B.C gives A.prn, STUDY gives STUDY.prn.
std::string reportFileName(const CommandLineArgument& argument);

// Which Hedges & Olkin correlation a summary box shows in its third row.
enum class BoxCorrelation { rh, rc };

// The normal deviate of a chi-square value x with k - 1 degrees of freedom:
// sqrt(x * 2) - sqrt(k * 2 + (-3)).
Single zOfChiSquare(const Analysis& a, Single x);

// Appends one summary box (13 lines of 62 bytes), every value computed with
// the mode flags as they are set.
void writeSummaryBox(Analysis& a, Report& report, std::string_view header, BoxCorrelation rowThree);

// Appends the whole report: the three method sections, three empty lines, the
// rule of 180 "=", the rhi and rci summary boxes and the supplementary results.
void writeReportBody(Analysis& a, Report& report);

// Writes the whole report into `file` and commits it. A fault of the run (a
// statistic's run-time error, a field overflow, a program end) commits the
// report as far as it was written and passes the fault on; a write that fails
// ends the run with pathOrFileAccess, and any other exception (no memory)
// passes on with the file abandoned: the old report then stays as it was.
// Ends the run with pathOrFileAccess when `file` is null (it could not be
// created).
void writeReport(Analysis& a, std::unique_ptr<OutputFile> file);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_REPORT_WRITER_H_
