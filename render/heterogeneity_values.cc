/*
 * Gathers each study's di and σdi^2 during a run and turns them into the named values shown after
 * the report. start sizes the store, take fills it and marks what has arrived, and results checks
 * the marks before it hands the numbers to the statistics. beyondReportValues then lists the
 * outcome with a table for each value, and reasonText words why one is not defined.
 */
#include "render/heterogeneity_values.h"

#include <string>

namespace zelvant {
namespace {

// "remlIterations" is named in full because it begins with "reml" and so fails the test for the
// ending "Reml".
std::string_view tableOf(std::string_view code) {
  if (code.starts_with("egger")) return "Egger";
  if (code.ends_with("Dl")) return "DerSimonian-Laird";
  if (code.ends_with("Reml") || code == "remlIterations") return "REML";
  return "heterogeneity";
}

}  // namespace

// assign replaces the old contents, so no mark of the previous run survives. Both vectors need the
// same length, as take checks the study against effects_ alone.
void StudyEffectsCollector::start(int studies) {
  effects_.assign(static_cast<std::size_t>(studies), {});
  seen_.assign(static_cast<std::size_t>(studies), 0);
}

StudyEffectPart studyEffectPart(std::string_view section, std::string_view table,
                                std::string_view codeName) {
  if (section != "Hedges&Olkin(1985)" || table != "studies") return StudyEffectPart::none;
  if (codeName == "di") return StudyEffectPart::d;
  if (codeName == "sigmaDiSquared") return StudyEffectPart::variance;
  return StudyEffectPart::none;
}

heterogeneity::Results StudyEffectsCollector::results() const {
  for (const unsigned char seen : seen_) {
    // 3 is both bits, 1 for di and 2 for σdi^2. One study with only di (1) makes the whole run
    // undefined.
    if (seen != 3) return heterogeneity::undefinedResults(heterogeneity::Reason::missingStudies);
  }
  std::vector<heterogeneity::StudyEffect> effects;
  effects.reserve(effects_.size());
  for (const Effect& e : effects_)
    effects.push_back({static_cast<double>(e.d), static_cast<double>(e.variance)});
  return heterogeneity::analyse(effects);
}

std::vector<BeyondReportValue> beyondReportValues(const heterogeneity::Results& results) {
  std::vector<BeyondReportValue> values;
  // Each entry only points to its value, so the results must outlive the returned list.
  for (const heterogeneity::NamedValue& named : heterogeneity::namedValues(results))
    values.push_back({tableOf(named.name), named.name, named.value});
  return values;
}

std::string_view reasonText(heterogeneity::Reason reason) {
  using heterogeneity::Reason;
  // The limits 2, 3 and 100 are written into these texts, not taken from the statistics.
  switch (reason) {
    case Reason::none:
      break;
    case Reason::tooFewStudies:
      return "研究少於2筆,無法計算";
    case Reason::tooFewForEgger:
      return "研究少於3筆,無法檢定漏斗圖的不對稱";
    case Reason::equalStandardErrors:
      return "各研究的標準誤相同,無法迴歸";
    case Reason::perfectFit:
      return "迴歸的殘差為0,無法檢定";
    case Reason::notConverged:
      return "REML在100次迭代內未收斂";
    case Reason::notPositiveVariance:
      return "有研究的σdi^2不是正數或di不是有限數值,無法計算";
    case Reason::notFinite:
      return "數值超出雙精度範圍或除數為0,無法計算";
    case Reason::missingStudies:
      return "報表在每筆研究的di與σdi^2算完之前就結束了,無法計算";
  }
  return "";
}

}  // namespace zelvant
