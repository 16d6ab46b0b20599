/*
 * Gathers each study's effect and variance as a run's fields pass and, once both are in for every
 * study, hands them to the heterogeneity analysis, whose results it lists under table names.
 * start() must size the collector before the first field, since a study outside that size is
 * ignored.
 */
#include "render/beyond_report.h"

#include <string>

namespace zelvant {
namespace {

constexpr const char* kReportEndedEarly = "報表在每筆研究的di與σdi^2算完之前就結束了,無法計算";

std::string_view tableOf(std::string_view code) {
  if (code.starts_with("egger")) return "Egger";
  if (code.ends_with("Dl")) return "DerSimonian-Laird";
  // remlIterations is matched whole because it begins with the method's name, where the test
  // beside it looks at the end.
  if (code.ends_with("Reml") || code == "remlIterations") return "REML";
  return "heterogeneity";
}

}  // namespace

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
    // 3 is both bits, 1 for di and 2 for σdi^2. A single study left at 0, 1 or 2 makes the whole
    // set undefined.
    if (seen != 3) return heterogeneity::undefinedResults(kReportEndedEarly);
  }
  return heterogeneity::analyse(effects_);
}

std::vector<BeyondReportValue> beyondReportValues(const heterogeneity::Results& results) {
  std::vector<BeyondReportValue> values;
  for (const heterogeneity::NamedValue& named : heterogeneity::namedValues(results))
    values.push_back({tableOf(named.name), named.name, named.value});
  return values;
}

}  // namespace zelvant
