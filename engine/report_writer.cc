#include "engine/report_writer.h"

#include "engine/hedges_olkin/section.h"
#include "engine/hunter_schmidt/section.h"
#include "engine/number_formatter.h"
#include "engine/rosenthal/section.h"
#include "engine/run_time_error.h"
#include "engine/section_rows.h"
#include "engine/summary_boxes.h"
#include "engine/supplementary.h"

namespace zelvant {

void writeReportBody(Analysis& a, Report& report) {
  try {
    hedges_olkin::writeHedgesOlkinSection(a, report);
    rosenthal::writeRosenthalSection(a, report);
    hunter_schmidt::writeHunterSchmidtSection(a, report);
    writeSectionSeparator(report);
    writeSummaryBoxes(a, report);
    writeSupplementaryResults(a, report);
  } catch (RunTimeFault& fault) {
    // A statistic's fault happened at the field being computed; a failed
    // write has no place in the report.
    const bool computing = fault.error == RunTimeError::divisionByZero ||
                           fault.error == RunTimeError::illegalFunctionCall ||
                           fault.error == RunTimeError::overflow;
    if (computing && !fault.place && report.hasNextPlace()) fault.place = report.nextPlace();
    throw;
  }
}

namespace {

// Closes the report of a run that a fault ends: what was written stays, as
// far as it could be computed. A write that fails here too abandons the file,
// and the first fault's message stands.
void closeAfterFault(Report& report) {
  try {
    report.close();
  } catch (const RunTimeFault&) {
  }
}

}  // namespace

void writeAndCloseReport(Analysis& a, Report& report) {
  try {
    writeReportBody(a, report);
  } catch (const RunTimeFault&) {
    closeAfterFault(report);
    throw;
  } catch (const FieldOverflow&) {
    closeAfterFault(report);
    throw;
  } catch (const ProgramEnd&) {
    closeAfterFault(report);
    throw;
  }
  report.close();
}

void writeReport(Analysis& a, std::unique_ptr<OutputFile> file) {
  if (!file) endRun(RunTimeError::pathOrFileAccess);
  Report report(std::move(file));
  writeAndCloseReport(a, report);
}

}  // namespace zelvant
