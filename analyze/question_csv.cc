/*
 * Writes one further question of a result as a CSV table: subgroups, coefficients, leave-one-out,
 * influence or cumulative. Tables with a row per study go through appendStudy and let the sink
 * hand text on after each row; the rows of groups and coefficients are appended directly and wait
 * for the sink's finish(). The pooled tables share one set of columns, whose names and values are
 * listed in two separate functions that must keep the same order. A table that is unknown, or
 * whose question was not asked, writes nothing at all.
 */
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "analyze/question_writers.h"
#include "analyze/row_text.h"
#include "analyze/study_values.h"
#include "text/csv.h"
#include "text/number.h"

namespace analyze {
namespace {

// The comma comes first, so a row must already hold a field. NaN and the infinities both become
// NA.
void appendNumber(std::string& out, double value) {
  out += ',';
  if (std::isfinite(value)) {
    char buffer[text::kShortestDoubleLength];
    out.append(buffer, text::writeShortestDouble(buffer, value));
  } else {
    out += "NA";
  }
}

std::string_view statName(meta::Test test) { return test == meta::Test::t ? "tval" : "zval"; }

// A pooled row's values in the order of its table's columns.
struct PooledValues {
  // Twelve is exactly what a subgroup row fills (6 + 6); the other tables use eleven (6 + 5).
  // Adding a value does not check the room, so a further column needs a longer array.
  double values[12];
  std::size_t count = 0;
};

PooledValues pooledValues(const meta::Pooled& row, bool subgroup) {
  PooledValues pooled;
  const auto add = [&](std::initializer_list<double> values) {
    for (const double value : values) pooled.values[pooled.count++] = value;
  };
  add({row.estimate, row.se, row.stat, row.pval, row.ci_lb, row.ci_ub});
  if (subgroup) {
    add({row.pi_lb, row.pi_ub, row.tau2, row.I2, row.QE, row.QE_p});
  } else {
    add({row.tau2, row.I2, row.H2, row.QE, row.QE_p});
  }
  return pooled;
}

void appendPooled(std::string& out, const meta::Pooled& row, bool subgroup) {
  const PooledValues pooled = pooledValues(row, subgroup);
  for (std::size_t i = 0; i < pooled.count; ++i) appendNumber(out, pooled.values[i]);
}

// Names the columns in the order pooledValues fills them; a change to one needs the same change to
// the other. It starts with a comma because each table puts its own first columns before it.
std::string pooledHeader(meta::Test test, bool subgroup) {
  std::string header = ",estimate,se," + std::string(statName(test)) + ",pval,ci_lb,ci_ub";
  header += subgroup ? ",pi_lb,pi_ub,tau2,I2,QE,QE_p" : ",tau2,I2,H2,QE,QE_p";
  return header;
}

// A label of plain text up to this long goes into the row as it is.
constexpr std::size_t kPlainLabelRoom = 512;
static_assert(kPlainLabelRoom + std::size_t{16} * (1 + text::kShortestDoubleLength) + 64 <=
              RowText::kRoom);

// A study's line: its label and file line, then `values` (the digits of all
// of them found first), then `end`, put together on the stack and appended
// at once.
template <std::size_t N>
void appendStudy(std::string& out, const Result& result, std::size_t study, const double* values,
                 std::size_t count, const char (&end)[N]) {
  RowText line;
  const std::string_view label = result.labels[study];
  if (label.size() <= kPlainLabelRoom && text::isPlainCsvText(label)) {
    line.put(label);
  } else {
    // The row is still empty at this point, so the quoted label can go straight to the output and
    // the rest follows it.
    out += text::csvField(label);
  }
  line.put(',');
  line.whole(result.lines[study]);
  // Room for sixteen values, the number the assertion above allows for; a caller must not pass
  // more. The longest row now is a pooled one, with eleven.
  text::ShortestDigits digits[16];
  for (std::size_t i = 0; i < count; ++i) digits[i] = text::shortestDigits(values[i]);
  for (std::size_t i = 0; i < count; ++i) {
    line.put(',');
    line.number(values[i], digits[i], "NA");
  }
  line.put(end);
  line.appendTo(out);
}

}  // namespace

void writeQuestionCsv(const Result& result, std::string_view table, OutputSink& sink) {
  const Questions& q = result.questions;
  const meta::Test test = result.fit.test;
  std::string& out = sink.text();
  if (table == "subgroups" && q.subgroups) {
    const bool back = hasNaturalScale(result.measure);
    out += "group,k" + pooledHeader(test, true);
    out += back ? ",transformed_estimate,transformed_ci_lb,transformed_ci_ub,transformed_pi_lb,"
                  "transformed_pi_ub\n"
                : "\n";
    // Levels and groups run in parallel: entry g of one names entry g of the other. With a natural
    // scale a line has 2 + 12 + 5 = 19 fields, otherwise 14, and the header tests the same flag.
    for (std::size_t g = 0; g < q.subgroups->levels.size(); ++g) {
      const meta::Pooled& row = q.subgroups->result.groups[g];
      out += text::csvField(q.subgroups->levels[g]);
      out += ',' + std::to_string(row.k);
      appendPooled(out, row, true);
      if (back) {
        for (double value : {row.estimate, row.ci_lb, row.ci_ub, row.pi_lb, row.pi_ub}) {
          appendNumber(out, natural(result.measure, value));
        }
      }
      out += '\n';
    }
  } else if (table == "coefficients" && q.regression) {
    // The regression has its own fit, so its own test, not the main model's, names the statistic's
    // column; the values come from zval under either name.
    const meta::Fit& fit = q.regression->fit;
    out += "term,estimate,se," + std::string(statName(fit.test)) + ",pval,ci_lb,ci_ub\n";
    for (std::size_t j = 0; j < q.regression->design.terms.size(); ++j) {
      const auto c = static_cast<Eigen::Index>(j);
      out += text::csvField(q.regression->design.terms[j]);
      for (double value :
           {fit.beta[c], fit.se[c], fit.zval[c], fit.pval[c], fit.ci_lb[c], fit.ci_ub[c]}) {
        appendNumber(out, value);
      }
      out += '\n';
    }
  } else if (table == "leave_one_out" && q.leaveOneOut) {
    out += "study,row" + pooledHeader(test, false) + "\n";
    // Row i belongs to study i, so one index finds both the numbers and the label.
    for (std::size_t i = 0; i < q.leaveOneOut->rows.size(); ++i) {
      const PooledValues pooled = pooledValues(q.leaveOneOut->rows[i], false);
      appendStudy(out, result, i, pooled.values, pooled.count, "\n");
      sink.step();
    }
  } else if (table == "influence" && q.influence) {
    out += "study,row,rstudent,dffits,cook_d,cov_r,tau2_del,QE_del,hat,weight,influential\n";
    for (std::size_t i = 0; i < q.influence->rows.size(); ++i) {
      const meta::InfluenceRow& row = q.influence->rows[i];
      const double values[] = {row.rstudent, row.dffits, row.cook_d, row.cov_r,
                               row.tau2_del, row.QE_del, row.hat,    row.weight};
      // The flag is not a number, so it travels in the text that ends the line.
      if (row.influential) {
        appendStudy(out, result, i, values, std::size(values), ",TRUE\n");
      } else {
        appendStudy(out, result, i, values, std::size(values), ",FALSE\n");
      }
      sink.step();
    }
  } else if (table == "cumulative" && q.cumulative) {
    out += "study,row" + pooledHeader(test, false) + "\n";
    for (std::size_t r = 0; r < q.cumulative->rows.size(); ++r) {
      const PooledValues pooled = pooledValues(q.cumulative->rows[r], false);
      // Rows stand in the order the studies were added, and order[r] leads back to the study: with
      // an order of 2, 0, 1 the first line carries the label and file line of study 2. Using r
      // itself would put the wrong names beside the numbers.
      appendStudy(out, result, q.cumulative->order[r], pooled.values, pooled.count, "\n");
      sink.step();
    }
  }
}

}  // namespace analyze
