#include "render/beyond_report.h"

#include <charconv>
#include <string>

namespace zelvant {
namespace {

constexpr const char* kReportEndedEarly = "報表在每筆研究的di與σdi^2算完之前就結束了,無法計算";

std::string_view tableOf(std::string_view code) {
  if (code.starts_with("egger")) return "Egger";
  if (code.ends_with("Dl")) return "DerSimonian-Laird";
  if (code.ends_with("Reml") || code == "remlIterations") return "REML";
  return "heterogeneity";
}

}  // namespace

void StudyEffectsCollector::start(int studies) {
  effects_.assign(static_cast<std::size_t>(studies), {});
  seen_.assign(static_cast<std::size_t>(studies), 0);
}

void StudyEffectsCollector::see(std::string_view section, std::string_view table, int study,
                                std::string_view codeName, float value) {
  if (study < 1 || static_cast<std::size_t>(study) > effects_.size() ||
      section != "Hedges&Olkin(1985)" || table != "studies")
    return;
  const auto i = static_cast<std::size_t>(study - 1);
  if (codeName == "di") {
    effects_[i].d = value;
    seen_[i] |= 1;
  } else if (codeName == "sigmaDiSquared") {
    effects_[i].variance = value;
    seen_[i] |= 2;
  }
}

heterogeneity::Results StudyEffectsCollector::results() const {
  for (const unsigned char seen : seen_) {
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

std::string shortestDoubleText(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

}  // namespace zelvant
