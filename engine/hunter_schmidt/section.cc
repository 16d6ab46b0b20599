// The Hunter & Schmidt section: the study table with both correlation forms
// side by side, the totals in each form and the confidence bounds in each
// form.
#include "engine/hunter_schmidt/section.h"

#include "engine/hunter_schmidt/statistics.h"
#include "engine/number_formatter.h"
#include "engine/per_study.h"
#include "engine/section_rows.h"
#include "engine/study_table.h"

namespace zelvant::hunter_schmidt {
namespace {

constexpr std::string_view kSection = "Hunter&Schmidt(1990)";

// From "s" onward the entries stand in the order of the ten field calls in studyRow. The second
// text names the function behind a column and, where it matters, the form. A change of columns has
// to be made here, in studyRow and in the printed heading together.
constexpr ColumnLabel kStudyColumns[] = {
    {"n1", "n1"},
    {"n2", "n2"},
    {"s", "s"},
    {"ai", "hunter_schmidt::ai"},
    {"pi", "hunter_schmidt::pi"},
    {"qi", "hunter_schmidt::qi"},
    {"di", "rosenthalDi"},
    {"ri", "ri"},
    {"rci", "hunterSchmidtCorrelation(rci)"},
    {"σei^2", "hunter_schmidt::hunterSchmidtErrorVariance(rci)"},
    {"rhi", "hunterSchmidtCorrelation(rhi)"},
    {"σrei^2", "hunter_schmidt::hunterSchmidtErrorVariance(rhi)"},
};
constexpr TableLayout kStudyTable{kSection, "studies", "合計", kStudyColumns};

// One entry for each field call of totalsRow, in the same order. The entries name no form, because
// the same layout serves the rci row and the rhi row and the row label tells them apart.
constexpr ColumnLabel kTotalColumns[] = {
    {"r", "hunter_schmidt::r"},
    {"rc", "hunter_schmidt::rc"},
    {"A", "hunter_schmidt::mean(1)"},
    {"B", "hunter_schmidt::mean(2)"},
    {"zr", "hunter_schmidt::fisherZ(1)"},
    {"zrc", "hunter_schmidt::fisherZ(2)"},
    {"σr", "hunter_schmidt::sigmaR"},
    {"σe^2", "hunter_schmidt::sigmaESquared"},
    {"σp^2", "hunter_schmidt::sigmaPSquared"},
    {"σec^2", "hunter_schmidt::sigmaEcSquared"},
    {"z", "hunter_schmidt::z"},
    {"x^2", "hunter_schmidt::xSquared"},
    {"Spool1^2", "hunter_schmidt::spool(1)"},
    {"Spool2^2", "hunter_schmidt::spool(2)"},
};
constexpr TableLayout kTotalTable{kSection, "Total", "合計", kTotalColumns};

// The lower and upper bound of a pair share the same visible label, so only the selector in the
// second text separates them. The order is that of the three loops in boundsRow.
constexpr ColumnLabel kBoundColumns[] = {
    {"Ｃ８-> down 1.96 up", "hunter_schmidt::c8(1)"},
    {"Ｃ８-> down 1.96 up", "hunter_schmidt::c8(2)"},
    {"Ｃ８-> down 2.58 up", "hunter_schmidt::c8(3)"},
    {"Ｃ８-> down 2.58 up", "hunter_schmidt::c8(4)"},
    {"Ｃ15-> down 1.96 up", "hunter_schmidt::c15(1)"},
    {"Ｃ15-> down 1.96 up", "hunter_schmidt::c15(2)"},
    {"Ｃ15-> down 2.58 up", "hunter_schmidt::c15(3)"},
    {"Ｃ15-> down 2.58 up", "hunter_schmidt::c15(4)"},
    {"Ｃ16-> down 1.96 up", "hunter_schmidt::c16(1)"},
    {"Ｃ16-> down 1.96 up", "hunter_schmidt::c16(2)"},
    {"Ｃ16-> down 2.58 up", "hunter_schmidt::c16(3)"},
    {"Ｃ16-> down 2.58 up", "hunter_schmidt::c16(4)"},
};
constexpr TableLayout kBoundTable{kSection, "bounds", "合計", kBoundColumns};

void studyRow(Analysis& a, Report& report, int i) {
  // The previous row left the form at rhi, so it has to be set back before any value of this row
  // is computed.
  a.hunterSchmidtForm = CorrelationForm::rci;
  writeStudyRowStart(a, report, i);
  report.field(s(a, i));
  report.field(ai(a, i));
  report.field(pi(a, i));
  report.field(qi(a, i));
  report.field(rosenthalDi(a, i));
  report.field(ri(a, i));
  report.field(hunterSchmidtCorrelation(a, i));
  report.field(hunterSchmidtErrorVariance(a, i));
  // The correlation and error variance functions read the form from the Analysis, so the same two
  // calls now yield the rhi pair. Moving this line would put values of one form under the other's
  // heading.
  a.hunterSchmidtForm = CorrelationForm::rhi;
  report.field(hunterSchmidtCorrelation(a, i));
  report.field(hunterSchmidtErrorVariance(a, i));
  report.endLine();
}

// Prints one row of pooled values in the given form. The form is stored in the Analysis and stays
// set after the return.
void totalsRow(Analysis& a, Report& report, CorrelationForm hunterSchmidtForm,
               std::string_view label) {
  a.hunterSchmidtForm = hunterSchmidtForm;
  // This is the Report's own member of the same name, not a recursive call; it receives the label
  // before the label is written as text.
  report.totalsRow(label);
  report.write(label);
  report.field(r(a));
  report.field(rc(a));
  report.field(mean(a, 1));
  report.field(mean(a, 2));
  report.field(fisherZ(a, 1));
  report.field(fisherZ(a, 2));
  report.field(sigmaR(a));
  report.field(sigmaESquared(a));
  report.field(sigmaPSquared(a));
  report.field(sigmaEcSquared(a));
  report.field(z(a));
  report.field(xSquared(a));
  // The pooled variances come from the sd and size columns and do not depend on the form, so these
  // two fields repeat in both rows.
  report.field(spool(a, 1));
  report.field(spool(a, 2));
  report.endLine();
}

// Works like totalsRow, including the form it leaves behind, but prints twelve bounds.
void boundsRow(Analysis& a, Report& report, CorrelationForm hunterSchmidtForm,
               std::string_view label) {
  a.hunterSchmidtForm = hunterSchmidtForm;
  report.totalsRow(label);
  report.write(label);
  // Selectors 1 and 2 are the lower and upper bound at 1.96, 3 and 4 the same at 2.58, so each
  // loop fills two pairs in heading order.
  for (int selector = 1; selector <= 4; ++selector) report.field(c8(a, selector));
  for (int selector = 1; selector <= 4; ++selector) report.field(c15(a, selector));
  for (int selector = 1; selector <= 4; ++selector) report.field(c16(a, selector));
  report.endLine();
}

}  // namespace

// Writes three tables in turn: studies, totals and bounds. Each layout is handed to the Report
// before the rows that belong to it, so a row moved ahead of its table call would fall under the
// preceding layout.
void writeHunterSchmidtSection(Analysis& a, Report& report) {
  writeSectionSeparator(report);
  report.line("                             Hunter&Schmidt(1990)");
  report.ruleLine("─", 68);
  report.line(
      "  Study       n1         n2         s        ai         pi         qi         di"
      "         ri        rci     σei^2       rhi     σrei^2");
  report.ruleLine("─", 68);
  report.table(kStudyTable);
  const int k = a.k();
  // Studies are numbered from 1. With k = 0 no row appears, but headings, totals and bounds are
  // still written.
  for (int i = 1; i <= k; ++i) studyRow(a, report, i);
  report.ruleLine("─", 68);
  writeSizeTotalsLine(a, report, "   Σ");
  report.ruleLine("─", 68);
  report.line("Hunter&Schmidt(1990)=Total=========>");
  // The rule widens from 68 to 88 for the longer totals heading and returns to 68 for the bounds.
  report.ruleLine("─", 88);
  // After "B" stand four ideographic blanks.
  report.line(
      "          r          rc         A          B　　　　  zr         zrc      σr        σe^2"
      "      σp^2      σec^2        z        x^2     Spool1^2    Spool2^2");
  report.table(kTotalTable);
  totalsRow(a, report, CorrelationForm::rci, "rci");
  totalsRow(a, report, CorrelationForm::rhi, "rhi");
  report.ruleLine("─", 88);
  report.ruleLine("─", 68);
  report.line(
      "     Ｃ８-> down 1.96 up   Ｃ８-> down 2.58 up    Ｃ15-> down 1.96 up  Ｃ15-> down 2.58 up"
      "  Ｃ16-> down 1.96 up    Ｃ16-> down 2.58 up");
  report.table(kBoundTable);
  boundsRow(a, report, CorrelationForm::rci, "rci");
  // The last row sets the form that later code finds in the Analysis, so swapping the two calls
  // would change the state left behind.
  boundsRow(a, report, CorrelationForm::rhi, "rhi");
}

}  // namespace zelvant::hunter_schmidt
