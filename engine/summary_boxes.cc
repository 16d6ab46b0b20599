/*
 * Prints two boxes that set the three methods side by side, first in the rhi form and then in the
 * rci form. writeSummaryBoxes sets the form flags that the statistics read, and writeSummaryBox
 * prints one box through boxValueRow, three values to a line. The Report treats a whole box as a
 * single totals row of 21 fields, so the order of boxColumns and the order of the printed values
 * have to agree.
 */
#include "engine/summary_boxes.h"

#include <array>

#include "engine/hedges_olkin/statistics.h"
#include "engine/hunter_schmidt/statistics.h"
#include "engine/rosenthal/statistics.h"

namespace zelvant {

// For x = 8 and six studies this is sqrt(16) - sqrt(9) = 1. A single study makes the second
// radicand -1 and ends the run with illegalFunctionCall, as does a negative x.
Single zOfChiSquare(const Analysis& a, Single x) {
  const Single k = a.studyCount;
  const Single first = sqrt(x * 2.0f);
  return first - sqrt(k * 2.0f + (-3.0f));
}

namespace {

constexpr std::string_view kHedgesOlkin = "Hedges&Olkin(1985)";
constexpr std::string_view kRosenthal = "Rosenthal(1991)";
constexpr std::string_view kHunterSchmidt = "Hunter&Schmidt(1990)";

// The box's fields in print order, three to a box row (Hedges & Olkin,
// Rosenthal, Hunter & Schmidt); the third row's first field is rh or rc.
constexpr std::array<ColumnLabel, 21> boxColumns(ColumnLabel rowThree) {
  // Every entry names its own section, which Report::nextPlace prefers to the table's "summary". A
  // fault in a box is therefore reported under the method whose value failed. The entries run
  // across the box and then down, as boxValueRow prints them.
  return {{
      {"d+", "hedges_olkin::dPlus", kHedgesOlkin},
      {"Zrc2", "rosenthal::Zrc2", kRosenthal},
      {"r", "hunter_schmidt::r", kHunterSchmidt},
      {"σd+^2", "hedges_olkin::sigmaDPlusSquared", kHedgesOlkin},
      {"r", "rosenthal::r", kRosenthal},
      {"σr", "hunter_schmidt::sigmaR", kHunterSchmidt},
      rowThree,
      {"A", "rosenthal::meanZ(1)", kRosenthal},
      {"zr", "hunter_schmidt::fisherZ(1)", kHunterSchmidt},
      {"Z", "hedges_olkin::Z", kHedgesOlkin},
      {"Zt", "rosenthal::Zt", kRosenthal},
      {"z", "hunter_schmidt::z", kHunterSchmidt},
      {"σd+", "sqrt(hedges_olkin::sigmaDPlusSquared)", kHedgesOlkin},
      {"Z", "rosenthal::Z", kRosenthal},
      {"√σr", "sqrt(hunter_schmidt::sigmaR)", kHunterSchmidt},
      {"Q", "hedges_olkin::Q", kHedgesOlkin},
      {"x^2", "rosenthal::xSquared", kRosenthal},
      {"x^2", "hunter_schmidt::xSquared", kHunterSchmidt},
      {"Zx^2", "zOfChiSquare(hedges_olkin::Q)", kHedgesOlkin},
      {"Zx^2", "zOfChiSquare(rosenthal::xSquared)", kRosenthal},
      {"Zx^2", "zOfChiSquare(hunter_schmidt::xSquared)", kHunterSchmidt},
  }};
}
// The two column sets differ only in the seventh entry, the first field of the third row.
constexpr auto kRhColumns = boxColumns({"rh", "hedges_olkin::rh", kHedgesOlkin});
constexpr auto kRcColumns = boxColumns({"rc", "hedges_olkin::rc", kHedgesOlkin});
constexpr TableLayout kRhiBox{"summary", "summary rhi", "摘要表", kRhColumns};
constexpr TableLayout kRciBox{"summary", "summary rci", "摘要表", kRcColumns};

// Takes functions rather than values so that each statistic is computed when its turn to print
// comes. Passed as values, all three would be computed before the first was written, and a fault
// in the third would be reported at the place of the first.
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
  // The table comes before the row, because totalsRow takes its columns from the current table and
  // table closes an open row. The one row then serves all seven value lines, so the column index
  // runs on from 0 to 20 across them.
  report.table(rowThree == BoxCorrelation::rh ? kRhiBox : kRciBox);
  report.totalsRow(rowThree == BoxCorrelation::rh ? "rhi" : "rci");
  report.line("┌─────────┬────────┬──────────┐");
  report.line(header);
  report.line(kJunction);
  boxValueRow(
      report, [&] { return ho::dPlus(a); }, [&] { return ro::Zrc2(a); }, [&] { return hs::r(a); });
  boxValueRow(
      report, [&] { return ho::sigmaDPlusSquared(a); }, [&] { return ro::r(a); },
      [&] { return hs::sigmaR(a); });
  // The parameter picks rh or rc for the first column, while the Rosenthal value follows its flag
  // in the analysis. The caller has to set both to the same form.
  boxValueRow(
      report, [&] { return rowThree == BoxCorrelation::rh ? ho::rh(a) : ho::rc(a); },
      [&] { return ro::meanZ(a, 1); }, [&] { return hs::fisherZ(a, 1); });
  report.line(kJunction);
  boxValueRow(
      report, [&] { return ho::Z(a); }, [&] { return ro::Zt(a); }, [&] { return hs::z(a); });
  // The roots are taken here from the variances printed in the second row; a negative variance
  // would end the run with illegalFunctionCall at this field.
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

void writeSummaryBoxes(Analysis& a, Report& report) {
  // Both flags are set before the box is written, since its values are computed during printing.
  // Setting them afterwards would fill the box with values of the previous form under the new
  // header.
  a.hunterSchmidtForm = CorrelationForm::rhi;
  a.rosenthalForm = CorrelationForm::rhi;
  writeSummaryBox(a, report, "│Hedges&Olkin(1985)│ Rosenthal(rhi )│Hunter&Schmidt(rhi )│",
                  BoxCorrelation::rh);
  a.hunterSchmidtForm = CorrelationForm::rci;
  a.rosenthalForm = CorrelationForm::rci;
  writeSummaryBox(a, report, "│Hedges&Olkin(1985)│ Rosenthal(rci )│Hunter&Schmidt(rci )│",
                  BoxCorrelation::rc);
  // The two flags are left in different forms on purpose of what follows:
  // writeSupplementaryResults runs next and starts from this state, so changing either value can
  // alter what it prints.
  a.hunterSchmidtForm = CorrelationForm::rci;
  a.rosenthalForm = CorrelationForm::rhi;
}

}  // namespace zelvant
