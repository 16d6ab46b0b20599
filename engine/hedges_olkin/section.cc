/*
 * Writes the Hedges & Olkin part of the report as three tables: the studies, the leave-one-out
 * values and the pooled totals. Each table is announced with its layout before its rows, and the
 * fields are then matched to the declared columns by their order alone. Printing sizes also rounds
 * them in the analysis, so the order of the tables and fields affects the numbers and not just the
 * appearance.
 */
#include "engine/hedges_olkin/section.h"

#include "engine/hedges_olkin/leave_one_out.h"
#include "engine/hedges_olkin/statistics.h"
#include "engine/hedges_olkin/study_statistics.h"
#include "engine/per_study.h"
#include "engine/section_rows.h"
#include "engine/study_table.h"

namespace zelvant::hedges_olkin {
namespace {

constexpr std::string_view kSection = "Hedges&Olkin(1985)";

// The order must match the field calls of the first loop. The twelve fields written there follow
// n1 and n2, which come from writeStudyRowStart. Labels may repeat, as for the bounds, so the code
// name is what tells such columns apart.
constexpr ColumnLabel kStudyColumns[] = {
    {"n1", "n1"},
    {"n2", "n2"},
    {"s", "s"},
    {"gi", "gi"},
    {"di", "di"},
    {"ri", "ri"},
    {"zcli", "zcli"},
    {"σdi^2", "sigmaDiSquared"},
    {"σdi", "sqrt(sigmaDiSquared)"},
    {"up<--1.96-->down", "diBound(1)"},
    {"up<--1.96-->down", "diBound(2)"},
    {"up<--2.58-->down", "diBound(3)"},
    {"up<--2.58-->down", "diBound(4)"},
    {"wi", "wi"},
};
constexpr TableLayout kStudyTable{kSection, "studies", "合計", kStudyColumns};

// Two columns carry the label "ei": the plain residual and, in the last place, the standardized
// one.
constexpr ColumnLabel kLeaveOneOutColumns[] = {
    {"diwi", "di * wi"},
    {"twi", "twi"},
    {"twdi", "twdi"},
    {"twdsi", "twdsi"},
    {"Qi", "Qi"},
    {"d+(i)", "dPlusI"},
    {"ei", "ei"},
    {"σei^2", "sigmaEiSquared"},
    {"ei", "standardizedEi"},
};
constexpr TableLayout kLeaveOneOutTable{kSection, "leave-one-out", "合計", kLeaveOneOutColumns};
// The sum row under this table has a single field, and its own column list names it as the sum
// instead of as one study's product.
constexpr ColumnLabel kSumDiWi[] = {{"diwi", "hedges_olkin::sumDiWi"}};

constexpr ColumnLabel kTotalColumns[] = {
    {"d+", "hedges_olkin::dPlus"},
    {"Q", "hedges_olkin::Q"},
    {"Zcl", "hedges_olkin::Zcl"},
    {"σd+", "hedges_olkin::sigmaDPlus"},
    {"up 1.96 down", "hedges_olkin::dPlusBound(1)"},
    {"up 1.96 down", "hedges_olkin::dPlusBound(2)"},
    {"up 2.58 down", "hedges_olkin::dPlusBound(3)"},
    {"up 2.58 down", "hedges_olkin::dPlusBound(4)"},
    {"Z", "hedges_olkin::Z"},
    {"rh", "hedges_olkin::rh"},
    {"rc", "hedges_olkin::rc"},
    {"A", "hedges_olkin::meanD(1)"},
    {"B", "hedges_olkin::meanD(2)"},
    {"C", "hedges_olkin::meanD(3)"},
};
constexpr TableLayout kTotalTable{kSection, "Total", "合計", kTotalColumns};

}  // namespace

// Appends the whole section to the report. It takes a mutable analysis because printed sizes are
// rounded in place.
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
  report.table(kStudyTable);
  for (int i = 1; i <= k; ++i) {
    // Must come before the statistics of the row: it prints n1 and n2, and the values after it are
    // computed from the cells as rounded.
    writeStudyRowStart(a, report, i);
    report.field(s(a, i));
    report.field(gi(a, i));
    report.field(di(a, i));
    report.field(ri(a, i));
    report.field(zcli(a, i));
    report.field(sigmaDiSquared(a, i));
    report.field(sqrt(sigmaDiSquared(a, i)));
    // Selectors 1 and 2 fill the 1.96 pair of columns, 3 and 4 the 2.58 pair.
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
  // Switching the layout before the loop is needed so that the next fields count against the nine
  // columns of this table and not the fourteen of the previous one.
  report.table(kLeaveOneOutTable);
  for (int i = 1; i <= k; ++i) {
    report.studyRow(i);
    report.studyNumber(i);
    // Reading di into a name first fixes its place before wi, as operand order in a product is not
    // fixed by the language.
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
  report.totalsRow("Σ", kSumDiWi);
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
  report.table(kTotalTable);
  // The label is empty because this row prints no text in front of its first field.
  report.totalsRow("");
  report.field(dPlus(a));
  report.field(Q(a));
  report.field(Zcl(a));
  report.field(sigmaDPlus(a));
  // The four bounds here and the three means below complete the fourteen columns of kTotalColumns;
  // changing either loop's range requires changing that list too.
  for (int selector = 1; selector <= 4; ++selector) report.field(dPlusBound(a, selector));
  report.field(Z(a));
  report.field(rh(a));
  report.field(rc(a));
  for (int selector = 1; selector <= 3; ++selector) report.field(meanD(a, selector));
  report.endLine();
  report.ruleLine("─", 94);
}

}  // namespace zelvant::hedges_olkin
