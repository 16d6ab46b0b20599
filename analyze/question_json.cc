/*
 * Turns the questions' results into JSON sections appended to the sink's string, inside an object
 * its caller has opened and will close. Each section begins with its own comma and key, so
 * sections that were not asked for can be left out without disturbing the rest. Subgroups, the
 * regression and the small-study tests are appended field by field straight to the string. The
 * lists with one row per study are built row by row in a reusable RowText buffer, and the sink
 * gets a step after each whole row. The small-study sections are written in every run, the others
 * when their optional holds a value.
 */
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "analyze/question_writers.h"
#include "analyze/row_text.h"
#include "analyze/study_values.h"
#include "text/json.h"
#include "text/number.h"

namespace analyze {
namespace {

using Field = std::pair<std::string_view, double>;

// Writes fields without the braces, which belong to the caller. The comma goes before a field, so
// nothing trails after the last one. Pass first = false when the object already holds a field:
// {"tau", "pval"} then starts with a comma, otherwise with the name.
void appendFields(std::string& out, std::initializer_list<Field> fields, bool first = true) {
  for (const auto& [name, value] : fields) {
    if (!first) out += ", ";
    first = false;
    text::appendJsonString(out, name);
    out += ": ";
    appendJsonNumber(out, value);
  }
}

// The leading comma relies on a value already standing in the object, as the header asks.
void appendKey(std::string& out, std::string_view name) {
  out += ",\n  ";
  text::appendJsonString(out, name);
  out += ": ";
}

// The view is of a string literal, so a Field can keep it after the call.
std::string_view statName(meta::Test test) { return test == meta::Test::t ? "tval" : "zval"; }

// The pooled row's fields after its label field. The statistic's key is the
// run's ("tval" with Knapp-Hartung) in every row of a list, also in a row of
// one study, which has only the z test: a reader finds one key in each row.
struct PooledFields {
  // add() does not check the bound. The longest row is the one with a prediction interval: 12
  // fields (6 up to ci_ub, 2 for the prediction, tau2, I2, QE, QE_p). Without it there are 11.
  // Enlarge the array before adding more than one field.
  Field fields[13];
  std::size_t count = 0;
  void add(std::string_view name, double value) { fields[count++] = {name, value}; }
};

// The names and their order are set here for both appendPooled and putPooled, so the subgroup rows
// and the refits' rows stay alike.
PooledFields pooledFields(const meta::Pooled& row, bool withPrediction, meta::Test runTest) {
  PooledFields pooled;
  pooled.add("estimate", row.estimate);
  pooled.add("se", row.se);
  pooled.add(statName(runTest), row.stat);
  pooled.add("pval", row.pval);
  pooled.add("ci_lb", row.ci_lb);
  pooled.add("ci_ub", row.ci_ub);
  if (withPrediction) {
    pooled.add("pi_lb", row.pi_lb);
    pooled.add("pi_ub", row.pi_ub);
  }
  pooled.add("tau2", row.tau2);
  pooled.add("I2", row.I2);
  // H2 appears just where the prediction interval does not: in the leave-one-out and cumulative
  // rows, not in the subgroups.
  if (!withPrediction) pooled.add("H2", row.H2);
  pooled.add("QE", row.QE);
  pooled.add("QE_p", row.QE_p);
  return pooled;
}

void appendPooled(std::string& out, const meta::Pooled& row, bool withPrediction,
                  meta::Test runTest) {
  const PooledFields pooled = pooledFields(row, withPrediction, runTest);
  for (std::size_t i = 0; i < pooled.count; ++i) {
    out += ", ";
    text::appendJsonString(out, pooled.fields[i].first);
    out += ": ";
    appendJsonNumber(out, pooled.fields[i].second);
  }
}

// ", \"name\": value" for each of a row's fields (plain ASCII names), the
// digits of all their numbers found first.
void putFields(RowText& row, const Field* fields, std::size_t count) {
  // The 16 slots are not checked against count. The callers pass 11 fields (a pooled row) and 8
  // (an influence row), and the static_assert below counts on the same 16.
  text::ShortestDigits digits[16];
  for (std::size_t i = 0; i < count; ++i) digits[i] = text::shortestDigits(fields[i].second);
  for (std::size_t i = 0; i < count; ++i) {
    row.put(", \"");
    row.put(fields[i].first);
    row.put("\": ");
    row.number(fields[i].second, digits[i], "null");
  }
}

void putPooled(RowText& row, const meta::Pooled& pooled, meta::Test runTest) {
  const PooledFields fields = pooledFields(pooled, false, runTest);
  putFields(row, fields.fields, fields.count);
}

// A label of plain text up to this long goes into the row as it is.
constexpr std::size_t kPlainLabelRoom = 512;
// The longest row put together in the buffer has to fit. Each of 16 fields gets 24 characters for
// name and punctuation, and punctuation takes 6, so a name may have 18. The last 64 cover the
// frame: 16 for the comma and the study key, 2 quotes, 22 for a false influential flag and the
// closing brace, 41 in all. Recount when a key grows or a field is added.
static_assert(kPlainLabelRoom + std::size_t{16} * (24 + text::kShortestDoubleLength) + 64 <=
              RowText::kRoom);

// One study's row of a list of refits: {"study": label, ...}, put together
// as the studies' rows are (`put` adds the fields after the label) and
// handed on by the sink as they are.
template <typename Rows, typename Put>
void appendStudyRows(OutputSink& sink, const Result& result, const Rows& rows, Put put,
                     const std::vector<std::size_t>* order = nullptr) {
  // This reference is used again after each sink.step(), so text() has to stay the same string
  // throughout.
  std::string& out = sink.text();
  out += '[';
  RowText line;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The rows are already in the order of adding, so just the label is looked up. With order {2,
    // 0, 1}, rows[0] is labelled with study 2. Without an order, row r belongs to study r.
    const std::size_t study = order ? (*order)[r] : r;
    if (r) line.put(",");
    line.put("\n    {\"study\": ");
    const std::string_view label = result.labels[study];
    if (label.size() <= kPlainLabelRoom && text::isPlainJsonText(label)) {
      line.put('"');
      line.put(label);
      line.put('"');
    } else {
      // A long label, or one that needs escaping, bypasses the buffer. What the line holds so far
      // must go out first, or the label would land before its own key. The buffer then collects
      // the remaining fields, which relies on appendTo leaving it empty.
      line.appendTo(out);
      text::appendJsonString(out, label);
    }
    put(line, rows[r]);
    line.put('}');
    line.appendTo(out);
    // Comes after the closing brace has reached the string, so the sink is offered whole rows.
    sink.step();
  }
  out += rows.empty() ? "]" : "\n  ]";
}

}  // namespace

void appendQuestionsJson(OutputSink& sink, const Result& result) {
  std::string& out = sink.text();
  const Questions& q = result.questions;
  const bool natural_ = hasNaturalScale(result.measure);
  const auto back = [&](double value) { return natural(result.measure, value); };

  if (q.subgroups) {
    const SubgroupSection& section = *q.subgroups;
    appendKey(out, "subgroups");
    out += '[';
    for (std::size_t g = 0; g < section.levels.size(); ++g) {
      const meta::Pooled& row = section.result.groups[g];
      out += g ? ",\n    " : "\n    ";
      out += "{\"group\": " + text::jsonString(section.levels[g]) +
             ", \"k\": " + std::to_string(row.k);
      appendPooled(out, row, true, result.fit.test);
      out += ", \"transformed\": ";
      // The key is written for each group, with null when the measure has no natural scale, so the
      // groups' objects keep the same keys. The measure is the run's, so one answer serves all
      // groups.
      if (natural_) {
        out += '{';
        appendFields(out, {{"estimate", back(row.estimate)},
                           {"ci_lb", back(row.ci_lb)},
                           {"ci_ub", back(row.ci_ub)},
                           {"pi_lb", back(row.pi_lb)},
                           {"pi_ub", back(row.pi_ub)}});
        out += '}';
      } else {
        out += "null";
      }
      out += '}';
    }
    out += section.levels.empty() ? "]" : "\n  ]";
    appendKey(out, "subgroup_test");
    out += '{';
    appendFields(
        out, {{"Q", section.result.Q}, {"df", section.result.df}, {"pval", section.result.pval}});
    out += '}';
  }

  if (q.regression) {
    const RegressionSection& section = *q.regression;
    const meta::Fit& fit = section.fit;
    appendKey(out, "meta_regression");
    out += "{\n    \"coefficients\": [";
    for (std::size_t j = 0; j < section.design.terms.size(); ++j) {
      // Indexing by term is valid because askQuestions gives each of these six vectors one value
      // per term, NaN where the fit has none.
      const auto c = static_cast<Eigen::Index>(j);
      out += j ? ",\n      " : "\n      ";
      out += "{\"term\": " + text::jsonString(section.design.terms[j]);
      appendFields(out,
                   {{"estimate", fit.beta[c]},
                    {"se", fit.se[c]},
                    {statName(fit.test), fit.zval[c]},
                    {"pval", fit.pval[c]},
                    {"ci_lb", fit.ci_lb[c]},
                    {"ci_ub", fit.ci_ub[c]}},
                   false);
      out += '}';
    }
    out += "\n    ],\n    ";
    appendFields(out, {{"QM", fit.QM}});
    // The degrees of freedom of QM: [m, NaN] for the chi-squared test, [m,
    // k - p] for Knapp and Hartung's F.
    out += ", \"QM_df\": [";
    appendJsonNumber(out, fit.QM_df);
    out += ", ";
    appendJsonNumber(out, fit.test == meta::Test::t ? fit.df : std::nan(""));
    out += "], ";
    appendFields(out, {{"QM_p", fit.QM_p},
                       {"tau2", fit.tau2},
                       {"I2", fit.I2},
                       {"H2", fit.H2},
                       {"R2", fit.R2},
                       {"QE", fit.QE},
                       {"QE_df", fit.QE_df},
                       {"QE_p", fit.QE_p}});
    out += "\n  }";
  }

  // The status is not consulted here: a question that was asked gets its key, and a result without
  // rows becomes an empty list.
  if (q.leaveOneOut) {
    appendKey(out, "leave_one_out");
    appendStudyRows(sink, result, q.leaveOneOut->rows, [&](RowText& line, const meta::Pooled& row) {
      putPooled(line, row, result.fit.test);
    });
  }

  // The small-study tests, always (values null with fewer than 3 studies).
  const meta::TrimFill& tf = q.trimFill;
  // k0 and side are not floating-point values and cannot be NaN, so the status decides when they
  // are null. The four estimates below go through appendJsonNumber in either case.
  const bool filled = tf.status == meta::QuestionStatus::ok;
  appendKey(out, "trim_and_fill");
  out += "{\"k0\": ";
  out += filled ? std::to_string(tf.k0) : "null";
  out += ", \"side\": ";
  out += filled ? text::jsonString(meta::name(tf.side)) : "null";
  appendFields(out,
               {{"estimate", tf.estimate.estimate},
                {"se", tf.estimate.se},
                {"ci_lb", tf.estimate.ci_lb},
                {"ci_ub", tf.estimate.ci_ub}},
               false);
  out += ", \"filled\": [";
  for (std::size_t j = 0; j < tf.filledYi.size(); ++j) {
    out += j ? ", {" : "{";
    appendFields(out, {{"yi", tf.filledYi[j]}, {"vi", tf.filledVi[j]}});
    out += '}';
    sink.step();
  }
  out += "]}";
  appendKey(out, "rank_test");
  out += '{';
  appendFields(out, {{"tau", q.rankTest.result.tau}, {"pval", q.rankTest.result.pval}});
  out += '}';
  appendKey(out, "egger");
  out += '{';
  // The statistic's key names the test Egger's regression used. When it gave no result, the run's
  // own test chooses the key, so one is present either way.
  appendFields(
      out, {{statName(q.egger.status == meta::QuestionStatus::ok ? q.egger.test : result.fit.test),
             q.egger.stat},
            {"pval", q.egger.pval}});
  out += '}';

  if (q.influence) {
    appendKey(out, "influence");
    appendStudyRows(sink, result, q.influence->rows,
                    [&](RowText& line, const meta::InfluenceRow& row) {
                      const Field fields[] = {{"rstudent", row.rstudent}, {"dffits", row.dffits},
                                              {"cook_d", row.cook_d},     {"cov_r", row.cov_r},
                                              {"tau2_del", row.tau2_del}, {"QE_del", row.QE_del},
                                              {"hat", row.hat},           {"weight", row.weight}};
                      putFields(line, fields, std::size(fields));
                      // The flag is no number and cannot be a Field, so it is put in by hand after
                      // the eight numbers.
                      if (row.influential) {
                        line.put(", \"influential\": true");
                      } else {
                        line.put(", \"influential\": false");
                      }
                    });
  }

  if (q.cumulative) {
    appendKey(out, "cumulative");
    appendStudyRows(
        sink, result, q.cumulative->rows,
        [&](RowText& line, const meta::Pooled& row) { putPooled(line, row, result.fit.test); },
        &q.cumulative->order);
  }
}

}  // namespace analyze
