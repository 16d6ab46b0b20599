#include "engine/report_writer.h"

#include "engine/hedges_olkin/section.h"
#include "engine/hunter_schmidt/section.h"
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
    if (!fault.place && report.hasNextPlace()) fault.place = report.nextPlace();
    throw;
  }
}

void writeReport(Analysis& a, const std::string& path) {
  Report report(path);
  writeReportBody(a, report);
  report.close();
}

}  // namespace zelvant
