#include "engine/report_writer.h"

#include "engine/hedges_olkin/section.h"
#include "engine/hedges_olkin/statistics.h"
#include "engine/hunter_schmidt/section.h"
#include "engine/hunter_schmidt/statistics.h"
#include "engine/number_formatter.h"
#include "engine/rosenthal/section.h"
#include "engine/rosenthal/statistics.h"
#include "engine/run_time_error.h"
#include "engine/section_rows.h"
#include "engine/supplementary.h"

namespace zelvant {

std::string reportFileName(const CommandLineArgument& argument) {
  // The directory part stays as given (Linux names are case-sensitive); only
  // the file name, after the last "/", is upper-cased and gets the extension.
  const std::size_t slash = argument.asGiven.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string directory = argument.asGiven.substr(0, nameStart);
  const std::string name = argument.text.substr(nameStart);
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return directory + name + ".prn";
  return directory + name.substr(0, dot + 1) + "prn";
}

Single zOfChiSquare(const Analysis& a, Single x) {
  const Single k = a.studyCount;
  const Single first = sqrt(x * 2.0f);
  return first - sqrt(k * 2.0f + (-3.0f));
}

namespace {

void boxValueRow(Report& report, const auto& hedgesOlkin, const auto& rosenthal,
                 const auto& hunterSchmidt) {
  report.write("│");
  report.field(hedgesOlkin());
  report.write("       │");
  report.field(rosenthal());
  report.write("     │");
  report.field(hunterSchmidt());
  report.write("         │");
  report.endLine();
}

}  // namespace

void writeSummaryBox(Analysis& a, Report& report, std::string_view header,
                     BoxCorrelation rowThree) {
  namespace ho = hedges_olkin;
  namespace ro = rosenthal;
  namespace hs = hunter_schmidt;
  constexpr std::string_view kJunction = "├─────────┼────────┼──────────┤";
  report.line("┌─────────┬────────┬──────────┐");
  report.line(header);
  report.line(kJunction);
  boxValueRow(
      report, [&] { return ho::dPlus(a); }, [&] { return ro::Zrc2(a); }, [&] { return hs::r(a); });
  boxValueRow(
      report, [&] { return ho::sigmaDPlusSquared(a); }, [&] { return ro::r(a); },
      [&] { return hs::sigmaR(a); });
  boxValueRow(
      report, [&] { return rowThree == BoxCorrelation::rh ? ho::rh(a) : ho::rc(a); },
      [&] { return ro::meanZ(a, 1); }, [&] { return hs::fisherZ(a, 1); });
  report.line(kJunction);
  boxValueRow(
      report, [&] { return ho::Z(a); }, [&] { return ro::Zt(a); }, [&] { return hs::z(a); });
  boxValueRow(
      report, [&] { return sqrt(ho::sigmaDPlusSquared(a)); }, [&] { return ro::Z(a); },
      [&] { return sqrt(hs::sigmaR(a)); });
  report.line(kJunction);
  boxValueRow(
      report, [&] { return ho::Q(a); }, [&] { return ro::xSquared(a); },
      [&] { return hs::xSquared(a); });
  boxValueRow(
      report, [&] { return zOfChiSquare(a, ho::Q(a)); },
      [&] { return zOfChiSquare(a, ro::xSquared(a)); },
      [&] { return zOfChiSquare(a, hs::xSquared(a)); });
  report.line("└─────────┴────────┴──────────┘");
}

void writeReportBody(Analysis& a, Report& report) {
  hedges_olkin::writeHedgesOlkinSection(a, report);
  rosenthal::writeRosenthalSection(a, report);
  hunter_schmidt::writeHunterSchmidtSection(a, report);
  writeSectionSeparator(report);

  a.hunterSchmidtForm = CorrelationForm::rhi;
  a.rosenthalForm = CorrelationForm::rhi;
  writeSummaryBox(a, report, "│Hedges&Olkin(1985)│ Rosenthal(rhi )│Hunter&Schmidt(rhi )│",
                  BoxCorrelation::rh);
  a.hunterSchmidtForm = CorrelationForm::rci;
  a.rosenthalForm = CorrelationForm::rci;
  writeSummaryBox(a, report, "│Hedges&Olkin(1985)│ Rosenthal(rci )│Hunter&Schmidt(rci )│",
                  BoxCorrelation::rc);
  a.hunterSchmidtForm = CorrelationForm::rci;
  a.rosenthalForm = CorrelationForm::rhi;

  writeSupplementaryResults(a, report);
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

void writeReport(Analysis& a, std::unique_ptr<OutputFile> file) {
  if (!file) endRun(RunTimeError::pathOrFileAccess);
  Report report(std::move(file));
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

}  // namespace zelvant
