// The whole report of a table in either evaluation, and how it ended, for
// tests that compare the two.
#ifndef ZELVANT_TESTS_SUPPORT_REPORT_OUTCOME_H_
#define ZELVANT_TESTS_SUPPORT_REPORT_OUTCOME_H_

#include <array>
#include <string>
#include <vector>

#include "engine/program_config.h"

namespace zelvant::testing {

struct ReportOutcome {
  std::string bytes;   // the report as far as it was written
  std::string ending;  // "complete", the run-time message, "field overflow" or "program end N"
};

// The two evaluations of the statistics: as defined (every value afresh at
// each use) and the fast one (through the store of engine/memo.h).
enum class Evaluation { defining, fast };

inline const char* evaluationName(Evaluation evaluation) {
  return evaluation == Evaluation::fast ? "fast" : "defining";
}

// Writes the whole report of `rows` (six cells each, as the loader would leave
// them) in the given evaluation.
ReportOutcome reportOutcome(const ProgramConfig& config,
                            const std::vector<std::array<float, 6>>& rows, Evaluation evaluation);

}  // namespace zelvant::testing

#endif  // ZELVANT_TESTS_SUPPORT_REPORT_OUTCOME_H_
