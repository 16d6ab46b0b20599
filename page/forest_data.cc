/*
 * Turns the flat list of a run's printed fields into two forest plots. Each builder walks the
 * fields once, keeps those of its own section, gathers study values in a map keyed by study number
 * and total values in one pooled row, then passes the map through inOrder. The Hunter and Schmidt
 * builder also walks its map afterwards, because a study's weight and bounds combine several
 * fields. The builders share no state, so they can run in either order.
 */
#include "page/forest_data.h"

#include <map>
#include <string_view>

#include "engine/number_formatter.h"
#include "engine/run_time_error.h"
#include "engine/single.h"
#include "page/html_text.h"

namespace zelvant::page {
namespace {

constexpr std::string_view kHedgesOlkin = "Hedges&Olkin(1985)";
constexpr std::string_view kHunterSchmidt = "Hunter&Schmidt(1990)";

ShownValue shown(const Field& f) {
  return {static_cast<double>(f.value), std::string(trimmedField(f.text))};
}

// A value formed on the page, shown as the report would print it.
ShownValue formed(float v) {
  return {static_cast<double>(v), std::string(trimmedField(formatWithoutStoring(v)))};
}

// The first field of a study creates its row, so a study can have a row before, or without, its
// estimate. The reference stays valid while other studies are added, since a std::map does not
// move its nodes.
ForestRow& rowOf(std::map<int, ForestRow>& rows, int study) {
  ForestRow& row = rows[study];
  row.label = std::to_string(study);
  return row;
}

// Rows come out by ascending study number, whatever the order of the fields. They are moved out of
// the map, so this must be the last use of it.
std::vector<ForestRow> inOrder(std::map<int, ForestRow>& rows) {
  std::vector<ForestRow> out;
  out.reserve(rows.size());
  for (auto& [study, row] : rows) {
    if (row.estimate) out.push_back(std::move(row));
  }
  return out;
}

}  // namespace

ForestPlot hedgesOlkinForest(std::span<const Field> fields) {
  ForestPlot plot;
  plot.id = "forest-hedges-olkin";
  plot.title =
      "Forest plot, Hedges & Olkin: di of each study and the pooled d+ (95 % confidence intervals)";
  plot.estimateLabel = "di";
  plot.axisLabel = "di, standardized mean difference";
  plot.weightLabel = "its weight wi";
  std::map<int, ForestRow> rows;
  PooledRow pooled;
  pooled.label = "d+";
  pooled.description = "fixed effect";
  for (const Field& f : fields) {
    if (f.section != kHedgesOlkin) continue;
    if (f.table == "studies" && f.study > 0) {
      ForestRow& row = rowOf(rows, f.study);
      if (f.codeName == "di") row.estimate = shown(f);
      if (f.codeName == "diBound(1)") row.lower = shown(f);
      if (f.codeName == "diBound(2)") row.upper = shown(f);
      if (f.codeName == "wi") row.weight = static_cast<double>(f.value);
    } else if (f.table == "Total") {
      if (f.codeName == "hedges_olkin::dPlus") pooled.estimate = shown(f);
      if (f.codeName == "hedges_olkin::dPlusBound(1)") pooled.lower = shown(f);
      if (f.codeName == "hedges_olkin::dPlusBound(2)") pooled.upper = shown(f);
    }
  }
  plot.rows = inOrder(rows);
  // Bounds without an estimate add no pooled row.
  if (pooled.estimate) plot.pooled.push_back(std::move(pooled));
  return plot;
}

ForestPlot hunterSchmidtForest(std::span<const Field> fields) {
  ForestPlot plot;
  plot.id = "forest-hunter-schmidt";
  plot.title =
      "Forest plot, Hunter & Schmidt: rci of each study (95 % confidence interval) and the pooled "
      "r (\uff23\uff18 interval of single studies, not a confidence interval of r)";
  plot.estimateLabel = "rci";
  plot.axisLabel = "rci, correlation";
  plot.weightLabel = "its size n1 + n2";
  std::map<int, ForestRow> rows;
  std::map<int, float> sizes;
  std::map<int, float> variances;
  PooledRow pooled;
  pooled.label = "r";
  pooled.description = "weighted mean correlation";
  // r ∓ 1.96 · √σe^2 spreads by the sampling error of one study, not of the
  // mean: the range where single studies' correlations lie around r.
  pooled.interval =
      "the \uff23\uff18 95 % interval r \u2213 1.96 \u00b7 \u221a\u03c3e^2, where single "
      "studies' correlations lie around r: not a confidence interval of r, which is narrower";
  for (const Field& f : fields) {
    if (f.section != kHunterSchmidt) continue;
    if (f.table == "studies" && f.study > 0) {
      ForestRow& row = rowOf(rows, f.study);
      if (f.codeName == "hunterSchmidtCorrelation(rci)") row.estimate = shown(f);
      if (f.codeName == "hunter_schmidt::hunterSchmidtErrorVariance(rci)") {
        variances[f.study] = f.value;
      }
      // A new entry starts at 0, so n1 = 20 and n2 = 22 give 42 in either order.
      if (f.codeName == "n1" || f.codeName == "n2") sizes[f.study] += f.value;
    } else if (f.row == "rci") {
      if (f.table == "Total" && f.codeName == "hunter_schmidt::r") pooled.estimate = shown(f);
      if (f.table == "bounds" && f.codeName == "hunter_schmidt::c8(1)") pooled.lower = shown(f);
      if (f.table == "bounds" && f.codeName == "hunter_schmidt::c8(2)") pooled.upper = shown(f);
    }
  }
  // This waits until all fields are read, since a study's estimate, variance and sizes may arrive
  // in any order.
  for (auto& [study, row] : rows) {
    if (const auto size = sizes.find(study); size != sizes.end()) {
      row.weight = static_cast<double>(size->second);
    }
    const auto variance = variances.find(study);
    // A study without a printed variance keeps its estimate and weight and gets no bounds.
    if (!row.estimate || variance == variances.end()) continue;
    try {
      // With r = 0.5 and a variance of 0.01 the half width is 0.1 * 1.96 = 0.196, and the bounds
      // are 0.304 and 0.696.
      const Single r = static_cast<float>(row.estimate->value);
      const Single halfWidth = sqrt(Single(variance->second)) * 1.96f;
      row.lower = formed((r - halfWidth).value());
      row.upper = formed((halfWidth + r).value());
    } catch (const RunTimeFault&) {
      // Beyond the single range: the study is drawn without bounds.
    } catch (const FieldOverflow&) {
      // The lower bound may already be set when forming the upper one throws, so both are cleared
      // to avoid half an interval.
      row.lower.reset();
      row.upper.reset();
    }
  }
  plot.rows = inOrder(rows);
  if (pooled.estimate) plot.pooled.push_back(std::move(pooled));
  return plot;
}

}  // namespace zelvant::page
