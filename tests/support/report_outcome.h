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

// Writes the report of `rows` with the fast evaluation or the defining one.
ReportOutcome writeWith(const ProgramConfig& config, const std::vector<std::array<float, 6>>& rows,
                        bool fast);

}  // namespace zelvant::testing

#endif  // ZELVANT_TESTS_SUPPORT_REPORT_OUTCOME_H_
