#include "analyze/study_values.h"

#include <cmath>

#include "meta/distributions.h"
#include "text/number.h"

namespace analyze {

StudyValues::StudyValues(const Result& result)
    : fit_(result.fit),
      quantile_(meta::criticalValue(result.level, std::nan(""))),
      weights_(meta::weightPercent(result.fit)) {}

double StudyValues::sei(std::size_t i) const { return std::sqrt(vi(i)); }
double StudyValues::ciLower(std::size_t i) const { return yi(i) - quantile_ * sei(i); }
double StudyValues::ciUpper(std::size_t i) const { return yi(i) + quantile_ * sei(i); }
double StudyValues::weightPercent(std::size_t i) const {
  return i < weights_.size() ? weights_[i] : std::nan("");
}

bool hasNaturalScale(meta::Measure measure) { return meta::hasTransform(measure); }

double natural(meta::Measure measure, double value) { return meta::transform(measure, value); }

std::string_view measureWords(meta::Measure measure, Language lang) {
  const bool en = lang == Language::en;
  using M = meta::Measure;
  switch (measure) {
    case M::OR:
      return en ? "log odds ratio" : "對數勝算比";
    case M::RR:
      return en ? "log risk ratio" : "對數風險比";
    case M::RD:
      return en ? "risk difference" : "風險差";
    case M::PETO:
      return en ? "log odds ratio (Peto)" : "對數勝算比 (Peto)";
    case M::MD:
      return en ? "mean difference" : "平均數差";
    case M::SMD:
      return en ? "standardized mean difference (Hedges' g)" : "標準化平均數差 (Hedges' g)";
    case M::ROM:
      return en ? "log ratio of means" : "平均數比的對數";
    case M::ZCOR:
      return en ? "Fisher z-transformed correlation" : "相關係數的 Fisher z";
    case M::COR:
      return en ? "correlation" : "相關係數";
    case M::PLO:
      return en ? "logit of the proportion" : "比例的 logit";
    case M::PR:
      return en ? "proportion" : "比例";
    case M::IRR:
      return en ? "log incidence rate ratio" : "對數發生率比";
    case M::GEN:
      break;
  }
  return en ? "effect" : "效果量";
}

std::string_view naturalWords(meta::Measure measure, Language lang) {
  const bool en = lang == Language::en;
  using M = meta::Measure;
  switch (measure) {
    case M::OR:
    case M::PETO:
      return en ? "odds ratio" : "勝算比";
    case M::RR:
      return en ? "risk ratio" : "風險比";
    case M::ROM:
      return en ? "ratio of means" : "平均數比";
    case M::ZCOR:
      return en ? "correlation" : "相關係數";
    case M::PLO:
      return en ? "proportion" : "比例";
    case M::IRR:
      return en ? "incidence rate ratio" : "發生率比";
    default:
      break;
  }
  return "";
}

void appendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[text::kShortestDoubleLength];
  out.append(buffer, text::writeShortestDouble(buffer, value));
}

}  // namespace analyze
