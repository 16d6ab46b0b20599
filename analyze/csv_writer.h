// The run as tidy CSV tables (RFC 4180, LF line ends, a header row of the
// JSON's keys; a value that does not exist is NA, which R's read.csv and
// pandas read as missing):
//   studies: study, row, yi, vi, sei, ci_lb, ci_ub, weight, and for a measure
//            with a natural scale transformed_yi, transformed_ci_lb, transformed_ci_ub
//   model:   measure, method, test, level, k, estimate, se, zval|tval, df,
//            pval, ci_lb, ci_ub, pi_lb, pi_ub, tau2, tau2_ci_lb, tau2_ci_ub,
//            tau, I2, I2_ci_lb, I2_ci_ub, H2, QE, QE_df, QE_p, and
//            transformed_estimate ... transformed_pi_ub
#ifndef ZELVANT_ANALYZE_CSV_WRITER_H_
#define ZELVANT_ANALYZE_CSV_WRITER_H_

#include <string>

#include "analyze/output_sink.h"
#include "analyze/result.h"

namespace analyze {

void writeStudiesCsv(const Result& result, OutputSink& sink);
std::string writeModelCsv(const Result& result);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_CSV_WRITER_H_
