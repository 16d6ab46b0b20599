#include "analyze/csv_writer.h"

#include <cmath>
#include <utility>
#include <vector>

#include "analyze/study_values.h"
#include "text/csv.h"
#include "text/number.h"

namespace analyze {
namespace {

void appendCsvNumber(std::string& out, double value) {
  if (std::isfinite(value)) {
    char buffer[text::kShortestDoubleLength];
    out.append(buffer, text::writeShortestDouble(buffer, value));
  } else {
    out += "NA";
  }
}

}  // namespace

void writeStudiesCsv(const Result& result, OutputSink& sink) {
  const bool transformed = hasNaturalScale(result.measure);
  std::string& out = sink.text();
  out += "study,row,yi,vi,sei,ci_lb,ci_ub,weight";
  out += transformed ? ",transformed_yi,transformed_ci_lb,transformed_ci_ub\n" : "\n";
  sink.reserve(result.k() * (transformed ? 200 : 140));
  const StudyValues values(result);
  for (std::size_t i = 0; i < result.k(); ++i) {
    out += text::csvField(result.labels[i]);
    out += ',';
    out += std::to_string(result.lines[i]);
    const double lower = values.ciLower(i);
    const double upper = values.ciUpper(i);
    for (const double value :
         {values.yi(i), values.vi(i), values.sei(i), lower, upper, values.weightPercent(i)}) {
      out += ',';
      appendCsvNumber(out, value);
    }
    if (transformed) {
      for (const double value : {values.yi(i), lower, upper}) {
        out += ',';
        appendCsvNumber(out, natural(result.measure, value));
      }
    }
    out += '\n';
    sink.step();
  }
}

std::string writeModelCsv(const Result& result) {
  const meta::Fit& fit = result.fit;
  const bool t = fit.test == meta::Test::t;
  const meta::Prediction& p = result.prediction;
  const meta::HeterogeneityIntervals& h = result.heterogeneity;
  const double nan = std::nan("");
  const bool het = result.hasHeterogeneity;
  // A common-effect model has no prediction interval of its own (as metafor).
  const bool random = meta::isRandomEffects(result.method);
  std::vector<std::pair<std::string_view, double>> columns = {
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
  if (hasNaturalScale(result.measure)) {
    const std::pair<std::string_view, double> back[] = {
        {"transformed_estimate", p.pred},
        {"transformed_ci_lb", p.ci_lb},
        {"transformed_ci_ub", p.ci_ub},
        {"transformed_pi_lb", random ? p.pi_lb : nan},
        {"transformed_pi_ub", random ? p.pi_ub : nan}};
    for (const auto& [name, value] : back)
      columns.emplace_back(name, natural(result.measure, value));
  }
  std::string out = "measure,method,test,level,k";
  for (const auto& column : columns) {
    out += ',';
    out += column.first;
  }
  out += '\n';
  out += meta::name(result.measure);
  out += ',';
  out += meta::name(result.method);
  out += t ? ",t," : ",z,";
  appendCsvNumber(out, result.level);
  out += ',';
  out += std::to_string(result.k());
  for (const auto& column : columns) {
    out += ',';
    appendCsvNumber(out, column.second);
  }
  out += '\n';
  return out;
}

}  // namespace analyze
