/*
 * Runs the report writer over a table and turns its normal end or one of three exceptions into
 * text, beside the bytes written.
 */
#include "tests/support/report_outcome.h"

#include <optional>

#include "engine/memo.h"
#include "engine/number_formatter.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "engine/run_time_error.h"
#include "tests/support/study_fixture.h"

namespace zelvant::testing {

ReportOutcome reportOutcome(const ProgramConfig& config,
                            const std::vector<std::array<float, 6>>& rows, Evaluation evaluation) {
  StudyFixture fixture(config, rows);
  Analysis& a = fixture.analysis();
  // Outside the try block because the analysis points to it while the report is written; it stays
  // empty for the defining evaluation.
  std::optional<Memo> memo;
  if (evaluation == Evaluation::fast) a.memo = &memo.emplace(a.k());
  Report report;
  ReportOutcome outcome;
  try {
    writeReportBody(a, report);
    outcome.ending = "complete";
  } catch (const RunTimeFault& fault) {
    outcome.ending = std::string(messageText(fault.error));
  } catch (const FieldOverflow&) {
    outcome.ending = "field overflow";
  } catch (const ProgramEnd& end) {
    outcome.ending = "program end " + std::to_string(end.exitStatus);
  }
  // Taken after the handlers, so a report cut short keeps its bytes.
  outcome.bytes = report.contents();
  return outcome;
}

}  // namespace zelvant::testing
