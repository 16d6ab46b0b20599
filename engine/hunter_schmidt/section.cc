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

void studyRow(Analysis& a, Report& report, int i) {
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
  a.hunterSchmidtForm = CorrelationForm::rhi;
  report.field(hunterSchmidtCorrelation(a, i));
  report.field(hunterSchmidtErrorVariance(a, i));
  report.endLine();
}

void totalsRow(Analysis& a, Report& report, CorrelationForm hunterSchmidtForm,
               std::string_view label) {
  a.hunterSchmidtForm = hunterSchmidtForm;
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
  report.field(spool(a, 1));
  report.field(spool(a, 2));
  report.endLine();
}

void boundsRow(Analysis& a, Report& report, CorrelationForm hunterSchmidtForm,
               std::string_view label) {
  a.hunterSchmidtForm = hunterSchmidtForm;
  report.write(label);
  for (int selector = 1; selector <= 4; ++selector) report.field(c8(a, selector));
  for (int selector = 1; selector <= 4; ++selector) report.field(c15(a, selector));
  for (int selector = 1; selector <= 4; ++selector) report.field(c16(a, selector));
  report.endLine();
}

}  // namespace

void writeHunterSchmidtSection(Analysis& a, Report& report) {
  writeSectionSeparator(report);
  report.line("                             Hunter&Schmidt(1990)");
  report.ruleLine("─", 68);
  report.line(
      "  Study       n1         n2         s        ai         pi         qi         di"
      "         ri        rci     σei^2       rhi     σrei^2");
  report.ruleLine("─", 68);
  const int k = a.k();
  for (int i = 1; i <= k; ++i) studyRow(a, report, i);
  report.ruleLine("─", 68);
  writeSizeTotalsLine(a, report, "   Σ");
  report.ruleLine("─", 68);
  report.line("Hunter&Schmidt(1990)=Total=========>");
  report.ruleLine("─", 88);
  // After "B" stand four ideographic blanks.
  report.line(
      "          r          rc         A          B　　　　  zr         zrc      σr        σe^2"
      "      σp^2      σec^2        z        x^2     Spool1^2    Spool2^2");
  totalsRow(a, report, CorrelationForm::rci, "rci");
  totalsRow(a, report, CorrelationForm::rhi, "rhi");
  report.ruleLine("─", 88);
  report.ruleLine("─", 68);
  report.line(
      "     Ｃ８-> down 1.96 up   Ｃ８-> down 2.58 up    Ｃ15-> down 1.96 up  Ｃ15-> down 2.58 up"
      "  Ｃ16-> down 1.96 up    Ｃ16-> down 2.58 up");
  boundsRow(a, report, CorrelationForm::rci, "rci");
  boundsRow(a, report, CorrelationForm::rhi, "rhi");
}

}  // namespace zelvant::hunter_schmidt
