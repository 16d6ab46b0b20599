// The run as one JSON object (the keys are a stable interface: later
// sections are added beside them, these names stay):
//   measure, method, test ("z"|"t"), level, k, omitted[{row, study, reason}],
//   studies[{study, row, yi, vi, sei, ci_lb, ci_ub, weight,
//            transformed{yi, ci_lb, ci_ub}}],
//   model{estimate, se, zval|tval, df, pval, ci_lb, ci_ub, pi_lb, pi_ub, tau2,
//         tau2_ci_lb, tau2_ci_ub, tau, I2, I2_ci_lb, I2_ci_ub, H2, QE, QE_df, QE_p},
//   transformed{estimate, ci_lb, ci_ub, pi_lb, pi_ub}
// Numbers in the shortest text that reads back as the same double; a value
// that does not exist is null. `transformed` is null for a measure without a
// natural scale apart from its own (RD, MD, SMD, COR, PR, GEN).
#ifndef ZELVANT_ANALYZE_JSON_WRITER_H_
#define ZELVANT_ANALYZE_JSON_WRITER_H_

#include <string>

#include "analyze/output_sink.h"
#include "analyze/result.h"

namespace analyze {

// Into `sink` (its finish() is the caller's).
void writeJson(const Result& result, OutputSink& sink);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_JSON_WRITER_H_
