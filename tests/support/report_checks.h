// Files and reports as tests read them: a file's bytes, the lines of a
// report, the numbers of a printed row, and the run-time fault that ends a
// piece of work.
#ifndef ZELVANT_TESTS_SUPPORT_REPORT_CHECKS_H_
#define ZELVANT_TESTS_SUPPORT_REPORT_CHECKS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run_time_error.h"

namespace zelvant::testing {

// The bytes of the file `path`; a test failure (and "") when it cannot be read.
std::string readFile(const std::string& path);

// The bytes of a file of the source tree, e.g. sourceFile("examples/two-studies.txt").
std::string sourceFile(const std::string& relativePath);

// What splitReportLines appends to an unfinished last line.
inline constexpr std::string_view kNoLineEnd = "<no line end>";

// The lines of a report, each without its CR LF. Bytes after the last CR LF
// (a line that a fault left unfinished) make one more line, followed by
// kNoLineEnd, so that a missing line end never compares equal to a present one.
std::vector<std::string> splitReportLines(std::string_view bytes);

// The unfinished last line of a report as splitReportLines gives it.
std::string unfinished(std::string_view line);

// Checks the 11-character fields of a printed row after its label of
// `labelWidth` bytes against values given to four decimals (worked examples):
// as many fields as values, each within 0.00005 (and the print's rounding).
void expectFieldsNear(const std::string& line, std::size_t labelWidth,
                      const std::vector<double>& expected);

// A printed row of a report: its line number (0-based), the label it starts
// with and its values to four decimals.
struct PrintedRow {
  std::size_t line;
  std::string label;
  std::vector<double> values;
};

// Checks each row's label and fields (expectFieldsNear) in `lines`.
void expectPrintedRows(const std::vector<std::string>& lines, const std::vector<PrintedRow>& rows);

// The run-time fault that ends `work`; a test failure when none does.
RunTimeError faultOf(const std::function<void()>& work);

}  // namespace zelvant::testing

#endif  // ZELVANT_TESTS_SUPPORT_REPORT_CHECKS_H_
