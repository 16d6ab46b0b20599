#include "engine/hedges_olkin/section.h"

#include "engine/hedges_olkin/leave_one_out.h"
#include "engine/hedges_olkin/statistics.h"
#include "engine/hedges_olkin/study_statistics.h"
#include "engine/number_formatter.h"
#include "engine/per_study.h"
#include "engine/section_rows.h"
#include "engine/study_table.h"

namespace zelvant::hedges_olkin {

void writeHedgesOlkinSection(Analysis& a, Report& report) {
  const int k = a.k();
  report.write("                             Hedges&Olkin(1985)");
  report.endLine();
  report.ruleLine("─", 80);
  report.write(
      "  Study       n1         n2        s        gi         di         ri        zcli      "
      "σdi^2       σdi       up<--1.96-->down    up<--2.58-->down         wi");
  report.endLine();
  report.ruleLine("─", 80);
  for (int i = 1; i <= k; ++i) {
    writeStudyRowStart(a, report, i);
    report.field(s(a, i));
    report.field(gi(a, i));
    report.field(di(a, i));
    report.field(ri(a, i));
    report.field(zcli(a, i));
    report.field(sigmaDiSquared(a, i));
    report.field(sqrt(sigmaDiSquared(a, i)));
    for (int selector = 1; selector <= 4; ++selector) report.field(diBound(a, i, selector));
    report.field(wi(a, i));
    report.endLine();
  }
  report.ruleLine("─", 80);
  writeSizeTotalsLine(a, report, "   Σ");
  report.ruleLine("-", 80);
  report.write(
      "  Study     diwi       twi      twdi      twdsi        Qi        d+(i)        ei       "
      "σei^2      ei");
  report.endLine();
  report.ruleLine("─", 80);
  for (int i = 1; i <= k; ++i) {
    report.write(studyNumberField(i));
    const Single d = di(a, i);
    report.field(d * wi(a, i));
    report.field(twi(a, i));
    report.field(twdi(a, i));
    report.field(twdsi(a, i));
    report.field(Qi(a, i));
    report.field(dPlusI(a, i));
    report.field(ei(a, i));
    report.field(sigmaEiSquared(a, i));
    report.field(standardizedEi(a, i));
    report.endLine();
  }
  report.ruleLine("─", 80);
  report.write("   Σ");
  report.field(sumDiWi(a));
  report.endLine();
  report.ruleLine("─", 80);
  report.write("Hedges&Olkin(1985)=Total=======>");
  report.endLine();
  report.ruleLine("─", 94);
  report.write(
      "       d+         Q         Zcl       σd+        up 1.96 down          up 2.58 down    "
      "     Z           rh        rc       A          B           C");
  report.endLine();
  report.ruleLine("─", 94);
  report.field(dPlus(a));
  report.field(Q(a));
  report.field(Zcl(a));
  report.field(sigmaDPlus(a));
  for (int selector = 1; selector <= 4; ++selector) report.field(dPlusBound(a, selector));
  report.field(Z(a));
  report.field(rh(a));
  report.field(rc(a));
  for (int selector = 1; selector <= 3; ++selector) report.field(meanD(a, selector));
  report.endLine();
  report.ruleLine("─", 94);
}

}  // namespace zelvant::hedges_olkin
