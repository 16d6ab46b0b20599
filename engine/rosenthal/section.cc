/*
 * Prints two study tables and then two totals rows, computing each statistic at the moment its
 * field is written. The form is chosen by a.rosenthalForm rather than by a parameter, so the flag
 * is set before each table or row and the layout passed along has to match it. Control runs from
 * writeRosenthalSection through writeStudyTable for rhi and rci, then through writeTotalsRow for
 * rci and rhi. The column arrays pair with the field calls by position alone, which is how a fault
 * gets the label of the field it stopped at.
 */
#include "engine/rosenthal/section.h"

#include <string_view>

#include "engine/number_formatter.h"
#include "engine/per_study.h"
#include "engine/rosenthal/statistics.h"
#include "engine/section_rows.h"
#include "engine/study_table.h"

namespace zelvant::rosenthal {
namespace {

constexpr std::string_view kSection = "Rosenthal(1991)";

// The entries follow the order of the field calls: n1 and n2 from writeStudyRowStart, then the
// eleven fields of writeStudyTable. Moving a field means moving its entry here and in
// kRciStudyColumns, or a fault is reported under a wrong label.
constexpr ColumnLabel kRhiStudyColumns[] = {
    {"n1", "n1"},
    {"n2", "n2"},
    {"n", "rosenthal::n"},
    {"s", "s"},
    {"di", "rosenthalDi"},
    {"zri", "rosenthal::zri"},
    {"zrc1i", "rosenthal::zrc1i"},
    {"zrc2i", "rosenthal::zrc2i"},
    {"rhi", "rosenthalCorrelation(rhi)"},
    {"rc1i", "rosenthal::rc1i"},
    {"rc2i", "rosenthal::rc2i"},
    {"ti", "rosenthal::ti"},
    {"zi", "rosenthal::zi"},
};
// The same columns with the correlation in the rci form.
constexpr ColumnLabel kRciStudyColumns[] = {
    {"n1", "n1"},
    {"n2", "n2"},
    {"n", "rosenthal::n"},
    {"s", "s"},
    {"di", "rosenthalDi"},
    {"zri", "rosenthal::zri"},
    {"zrc1i", "rosenthal::zrc1i"},
    {"zrc2i", "rosenthal::zrc2i"},
    {"rci", "rosenthalCorrelation(rci)"},
    {"rc1i", "rosenthal::rc1i"},
    {"rc2i", "rosenthal::rc2i"},
    {"ti", "rosenthal::ti"},
    {"zi", "rosenthal::zi"},
};
// Report::table stores the address of the layout, not a copy, so the layouts and the column arrays
// they refer to have static storage.
constexpr TableLayout kRhiStudyTable{kSection, "studies rhi", "合計", kRhiStudyColumns};
constexpr TableLayout kRciStudyTable{kSection, "studies rci", "合計", kRciStudyColumns};

// One entry for each field of writeTotalsRow, in call order. The loop over Nfs fills the entries
// at index 8 to 11.
constexpr ColumnLabel kTotalColumns[] = {
    {"Zrc2", "rosenthal::Zrc2"},     {"r", "rosenthal::r"},
    {"A", "rosenthal::meanZ(1)"},    {"ra", "rosenthal::meanR(1)"},
    {"B", "rosenthal::meanZ(2)"},    {"rb", "rosenthal::meanR(2)"},
    {"up", "rosenthal::upDown(1)"},  {"down", "rosenthal::upDown(2)"},
    {"Nfs.01", "rosenthal::Nfs(1)"}, {"Nfs.05", "rosenthal::Nfs(2)"},
    {"Nfs.20", "rosenthal::Nfs(3)"}, {"Nfs.50", "rosenthal::Nfs(4)"},
    {"Z", "rosenthal::Z"},           {"x^2", "rosenthal::xSquared"},
};
constexpr TableLayout kTotalTable{kSection, "Total", "合計", kTotalColumns};

// The per-study table in the form rosenthalForm currently selects, with its
// sum line.
void writeStudyTable(Analysis& a, Report& report, const TableLayout& layout,
                     std::string_view header) {
  report.line("                             Rosenthal(1991)");
  report.ruleLine("─", 74);
  report.line(header);
  report.ruleLine("─", 74);
  // The table is made current before the first row, because studyRow takes its columns from it.
  // Without it the rows would have no columns and a fault no place.
  report.table(layout);
  const int k = a.k();
  for (int i = 1; i <= k; ++i) {
    // The row start rounds the study's n1 and n2 cells in place, so the statistics computed below
    // read the rounded sizes. Computing them before this call could change the printed digits.
    writeStudyRowStart(a, report, i);
    // Each value is computed just before it is written. If zri faults, for instance, the fields up
    // to di are already in the report and the next place is that of zri.
    report.field(n(a, i));
    report.field(s(a, i));
    report.field(rosenthalDi(a, i));
    report.field(zri(a, i));
    report.field(zrc1i(a, i));
    report.field(zrc2i(a, i));
    report.field(rosenthalCorrelation(a, i));
    report.field(rc1i(a, i));
    report.field(rc2i(a, i));
    report.field(ti(a, i));
    report.field(zi(a, i));
    report.endLine();
  }
  report.ruleLine("─", 74);
  // This rounds the stored size totals in place too. It also replaces the row's columns by those
  // of n1 and n2, so the Total table needs its own report.table call later.
  writeSizeTotalsLine(a, report, " Σ");
  report.ruleLine("─", 74);
}

// One totals row in the form rosenthalForm currently selects.
void writeTotalsRow(const Analysis& a, Report& report, std::string_view row,
                    std::string_view label) {
  // Opens the row under the name that a fault message shows; the padded label is only the text
  // printed in front of the fields.
  report.totalsRow(row);
  report.write(label);
  report.field(Zrc2(a));
  report.field(r(a));
  report.field(meanZ(a, 1));
  report.field(meanR(a, 1));
  report.field(meanZ(a, 2));
  report.field(meanR(a, 2));
  report.field(upDown(a, 1));
  report.field(upDown(a, 2));
  for (int selector = 1; selector <= 4; ++selector) report.field(Nfs(a, selector));
  report.field(Z(a));
  report.field(xSquared(a));
  report.endLine();
}

}  // namespace

void writeRosenthalSection(Analysis& a, Report& report) {
  writeSectionSeparator(report);

  a.rosenthalForm = CorrelationForm::rhi;
  writeStudyTable(a, report, kRhiStudyTable,
                  "Study         n1         n2      n            s         di         zri       "
                  "zrc1i     zrc2i        rhi       rc1i       rc2i       ti         zi");
  a.rosenthalForm = CorrelationForm::rci;
  writeStudyTable(a, report, kRciStudyTable,
                  "Study         n1         n2      n            s         di         zri       "
                  "zrc1i     zrc2i        rci       rc1i       rc2i       ti         zi");

  report.line("Rosenthal(1991)=Total===================>");
  report.ruleLine("─", 76);
  report.line(
      "           Zrc2          r         A          ra          B          rb        up      "
      "down       Nfs.01      Nfs.05    Nfs.20     Nfs.50        Z        x^2    ");
  report.table(kTotalTable);
  // The totals rows come in the opposite order to the tables, rci first. The flag is set before
  // each row because Zrc2 and the values built on it follow the form.
  a.rosenthalForm = CorrelationForm::rci;
  writeTotalsRow(a, report, "rci", "rci    ");
  a.rosenthalForm = CorrelationForm::rhi;
  writeTotalsRow(a, report, "rhi", "rhi    ");
  report.ruleLine("─", 76);
  a.rosenthalForm = CorrelationForm::rhi;
}

}  // namespace zelvant::rosenthal
