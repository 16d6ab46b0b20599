/*
 * Turns a finished fit into the numbers and names that writers print: per-study values computed on
 * request from the fit's yi and vi, the pooled model as name and value pairs on either scale, and
 * the measure's wording in two languages. A value that does not exist is carried as NaN until
 * output, where appendJsonNumber writes null for it. StudyValues refers to the Result's fit
 * instead of copying it, so the Result has to outlive it.
 */
#include "analyze/study_values.h"

#include <cmath>

#include "meta/distributions.h"
#include "text/number.h"

namespace analyze {

// The quantile comes from the level and not from fit.df, so the studies' intervals stay the same
// when the pooled model uses the t test.
StudyValues::StudyValues(const Result& result)
    : fit_(result.fit),
      measure_(result.measure),
      quantile_(meta::criticalValue(result.level, std::nan(""))),
      weights_(meta::weightPercent(result.fit)) {}

bool hasNaturalScale(meta::Measure measure) { return meta::hasTransform(measure); }

double natural(meta::Measure measure, double value) { return meta::transform(measure, value); }

std::array<double, 9> StudyValues::row(std::size_t i, bool natural) const {
  const double effect = yi(i), lower = ciLower(i), upper = ciUpper(i);
  std::array<double, 9> numbers{effect, vi(i), sei(i), lower, upper, weightPercent(i), 0, 0, 0};
  if (natural) {
    // Each bound is transformed by itself, so symmetry is lost: a log odds ratio of 0 with bounds
    // -0.5 and 0.5 becomes 1 with 0.61 and 1.65. The parameter hides the function of the same
    // name, hence the qualified call.
    numbers[6] = analyze::natural(measure_, effect);
    numbers[7] = analyze::natural(measure_, lower);
    numbers[8] = analyze::natural(measure_, upper);
  }
  return numbers;
}

std::vector<NamedValue> modelValues(const Result& result) {
  const meta::Fit& fit = result.fit;
  const bool t = fit.test == meta::Test::t;
  const meta::Prediction& p = result.prediction;
  const meta::HeterogeneityIntervals& h = result.heterogeneity;
  const double nan = std::nan("");
  const bool het = result.hasHeterogeneity;
  const bool random = meta::isRandomEffects(result.method);
  // A failed fit can leave these vectors empty, so each size is tested before [0] is read.
  return {
      {"estimate", fit.beta.size() ? fit.beta[0] : nan},
      {"se", fit.se.size() ? fit.se[0] : nan},
      {t ? "tval" : "zval", fit.zval.size() ? fit.zval[0] : nan},
      {"df", t ? fit.df : nan},
      {"pval", fit.pval.size() ? fit.pval[0] : nan},
      {"ci_lb", fit.ci_lb.size() ? fit.ci_lb[0] : nan},
      {"ci_ub", fit.ci_ub.size() ? fit.ci_ub[0] : nan},
      {"pi_lb", random ? p.pi_lb : nan},
      {"pi_ub", random ? p.pi_ub : nan},
      {"tau2", fit.tau2},
      {"tau2_ci_lb", het ? h.tau2.lower : nan},
      {"tau2_ci_ub", het ? h.tau2.upper : nan},
      {"tau", std::sqrt(fit.tau2)},
      {"I2", fit.I2},
      {"I2_ci_lb", het ? h.I2.lower : nan},
      {"I2_ci_ub", het ? h.I2.upper : nan},
      {"H2", fit.H2},
      {"QE", fit.QE},
      {"QE_df", fit.QE_df},
      {"QE_p", fit.QE_p},
  };
}

std::array<NamedValue, 5> transformedModelValues(const Result& result) {
  const meta::Prediction& p = result.prediction;
  const double nan = std::nan("");
  const bool random = meta::isRandomEffects(result.method);
  const meta::Measure m = result.measure;
  // Read from the prediction, not from fit.beta, so there is no vector to test for being empty.
  return {{{"estimate", natural(m, p.pred)},
           {"ci_lb", natural(m, p.ci_lb)},
           {"ci_ub", natural(m, p.ci_ub)},
           {"pi_lb", natural(m, random ? p.pi_lb : nan)},
           {"pi_ub", natural(m, random ? p.pi_ub : nan)}}};
}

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
    // RD, MD, SMD, COR, PR and GEN end here. A measure for which hasNaturalScale is true needs a
    // case above, since writeText prints this name whenever that holds.
    default:
      break;
  }
  return "";
}

void appendJsonNumber(std::string& out, double value) {
  // JSON has no token for NaN or infinity; writing one would make the whole document unreadable to
  // a parser.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[text::kShortestDoubleLength];
  out.append(buffer, text::writeShortestDouble(buffer, value));
}

}  // namespace analyze
