/*
 * Computes five closing statistics from the study table and writes them as one table row, one
 * labelled value to a line. waiChiSquare weights squared deviations from the pooled d by
 * waiWeight, while formula12Z and the two Nfs functions sum zcli over the studies. The writer
 * passes each statistic as a callable, so a value is computed only once its label is in the
 * report.
 */
#include "engine/supplementary.h"

#include <string_view>

#include "engine/hedges_olkin/statistics.h"
#include "engine/memo.h"
#include "engine/per_study.h"
#include "engine/rosenthal/statistics.h"
#include "engine/study_table.h"

namespace zelvant {
namespace {

// Σj zclj, summed j = 1..k from 0.
Single sumZcli(const Analysis& a) {
  Single total = 0.0f;
  const int k = a.k();
  for (int j = 1; j <= k; ++j) total = total + zcli(a, j);
  return total;
}

// The label is written before its value is computed, so that a fault leaves
// the line unfinished after the label.
template <typename Value>
void valueLine(Report& report, std::string_view label, const Value& value) {
  report.write(label);
  report.field(value());
  report.endLine();
}

}  // namespace

// The result is kept per study under StudyValue::waiWeight, so the lambda may depend only on the
// analysis and i. With n1 = n2 = 10 and t = 0, df is 18, the numerator 1800 and the denominator 36
// * 20 = 720, which gives a weight of 5.
Single waiWeight(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::waiWeight, i, [&] {
    const Single size1 = cellOf(a, i, Column::n1);
    const Single size2 = cellOf(a, i, Column::n2);
    // The grouping is part of the result: single-precision sums and products round at each step,
    // so a reordered expression can differ in the last digits.
    const Single df = (size2 + -2.0f) + size1;
    const Single numerator = size2 * size1 * df;
    const Single t = rosenthal::ti(a, i);
    const Single denominator = (t * t + df * 2.0f) * (size1 + size2);
    return numerator / denominator * 2.0f;
  });
}

Single waiChiSquare(const Analysis& a) {
  Single total = 0.0f;
  const int k = a.k();
  for (int j = 1; j <= k; ++j) {
    const Single d = di(a, j);
    // dPlus takes no study index, so every study is measured from the same pooled value.
    const Single deviation = d - hedges_olkin::dPlus(a);
    const Single square = deviation * deviation;
    total = total + square * waiWeight(a, j);
  }
  return total;
}

Single formula12Z(const Analysis& a) {
  Single total = 0.0f;
  const int k = a.k();
  for (int j = 1; j <= k; ++j) {
    const Single w = (cellOf(a, j, Column::n2) + -3.0f) + cellOf(a, j, Column::n1);
    total = total + w * zcli(a, j);
  }
  const Single sumN1 = a.sumN1;
  const Single sumN2 = a.sumN2;
  return total / sqrt(sumN1 + sumN2);
}

Single Nfs01(const Analysis& a) {
  const Single quotient = sumZcli(a) / 2.33f;
  // Squaring drops the sign of the sum, and the result is negative when the square is below k. A
  // sum of 23.3 over 5 studies gives 10 * 10 - 5 = 95.
  return quotient * quotient - a.studyCount;
}

Single Nfs05(const Analysis& a) {
  const Single quotient = sumZcli(a) / 1.645f;
  return quotient * quotient - a.studyCount;
}

namespace {
// Listed in the order in which writeSupplementaryResults writes the values; a value added or moved
// there needs the same change here.
constexpr ColumnLabel kResultColumns[] = {
    {"1989的Wai卡方", "waiChiSquare"},
    {"1991的第12公式改成zcli後的結果Z", "formula12Z"},
    {"1991的Zt", "rosenthal::Zt"},
    {"1991的第16公式改成zcli後的結果Nfs01", "Nfs01"},
    {"1991的第16公式改成zcli後的結果Nfs05", "Nfs05"},
};
constexpr TableLayout kResults{"supplementary", "results", "補充結果", kResultColumns};
}  // namespace

void writeSupplementaryResults(Analysis& a, Report& report) {
  report.rule("新", 80);
  report.endLine();
  // One row of five fields, one to a line.
  report.table(kResults);
  report.totalsRow("");
  valueLine(report, "1989的Wai卡方=", [&] { return waiChiSquare(a); });
  valueLine(report, "1991的第12公式改成zcli後的結果Z=", [&] { return formula12Z(a); });
  valueLine(report, "1991的Zt=", [&] { return rosenthal::Zt(a); });
  valueLine(report, "1991的第16公式改成zcli後的結果Nfs01=", [&] { return Nfs01(a); });
  valueLine(report, "1991的第16公式改成zcli後的結果Nfs05=", [&] { return Nfs05(a); });
}

}  // namespace zelvant
