/*
 * Writes the questions' results as paragraphs and aligned tables for the text summary, in English
 * or Chinese. Numbers become texts through decimals, which shows a missing value as a dash, and
 * the texts become cells of a Table. The table collects its rows first and measures them all
 * before it writes a line. Subgroups and the regression appear when they were computed, and the
 * three refit tables also need an ok status. The small-study paragraph appears in each run and
 * says so when a test is not available.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analyze/question_writers.h"
#include "analyze/study_values.h"
#include "analyze/text_writer.h"
#include "analyze/words.h"

namespace analyze {
namespace {

// A value to `digits` decimals, "-" when it does not exist, never "-0.00".
std::string decimals(double value, int digits) {
  // Tested before printing, so that neither "nan" nor "inf" reaches the summary.
  if (!std::isfinite(value)) return "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
  std::string text = buffer;
  // Rounding can leave a sign on nothing: -0.004 to 2 decimals prints as "-0.00", which has no
  // digit from 1 to 9 and loses its sign. -0.014 prints as "-0.01" and keeps it.
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string probability(double p, Language lang) {
  if (!std::isfinite(p)) return say(lang, "p not available", "p 無法計算");
  // Below the limit, three decimals could print "p = 0.000". So 0.0004 gives "p < 0.001", while
  // 0.001 gives "p = 0.001" and 0.0456 gives "p = 0.046".
  return p < 0.001 ? std::string("p < 0.001") : "p = " + decimals(p, 3);
}

// Each limit is formatted by itself, so one that does not exist shows as a dash beside the other.
std::string range(double lower, double upper, int digits, Language lang) {
  return decimals(lower, digits) + say(lang, " to ", " 至 ") + decimals(upper, digits);
}

// The level is a percentage, not a fraction: 95 gives "95%" and 97.5 gives "97.5%".
std::string levelText(double level) {
  return decimals(level, level == std::floor(level) ? 0 : 1) + "%";
}

// A table: a first column of labels (at most 30 columns shown) and columns of
// right-aligned texts.
class Table {
 public:
  // The header fixes the number of columns. The width vector has one entry per header cell and
  // rows index into it, so a row may not have more cells than the header.
  explicit Table(std::vector<std::string> header) : header_(std::move(header)) {}
  void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  void write(std::string& out) const {
    std::vector<std::size_t> width(header_.size(), 0);
    for (std::size_t c = 0; c < header_.size(); ++c) width[c] = displayWidth(header_[c]);
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        // Cells are clipped here exactly as when they are written, 30 for the first column and 40
        // for the others, so that the width and the padding agree. displayWidth is used rather
        // than size(), since a Chinese label has more bytes than the columns it fills.
        width[c] = std::max(width[c], displayWidth(clipped(row[c], c ? 40 : 30)));
      }
    }
    const auto line = [&](const std::vector<std::string>& cells) {
      std::string text;
      for (std::size_t c = 0; c < cells.size(); ++c) {
        std::string cell = clipped(cells[c], c ? 40 : 30);
        const std::size_t shown = displayWidth(cell);
        // The sizes are unsigned, so a cell wider than its column would wrap to a huge count
        // without the test. A cell of 4 in a column of 9 gets 5 spaces.
        std::string pad(width[c] > shown ? width[c] - shown : 0, ' ');
        // The first column is padded on its right, the others on their left after a gap of two.
        // Padding left at the end of a line, as under an empty last cell, is trimmed below.
        text += c ? "  " + pad + cell : cell + pad;
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out += text + '\n';
    };
    line(header_);
    for (const auto& row : rows_) line(row);
  }

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

std::string statLetter(meta::Test test) { return test == meta::Test::t ? "t" : "z"; }

// The columns of a pooled row in a table: estimate, interval, p, tau^2, I^2.
std::vector<std::string> pooledCells(std::string label, const meta::Pooled& row, Language lang) {
  // These six cells must match pooledHeader in number and order. I^2 is tested before its percent
  // sign is added, so a missing one shows as "-" and not "-%".
  return {std::move(label),
          decimals(row.estimate, 3),
          "[" + decimals(row.ci_lb, 3) + ", " + decimals(row.ci_ub, 3) + "]",
          std::isfinite(row.pval) ? decimals(row.pval, 4) : "-",
          decimals(row.tau2, 4),
          std::isfinite(row.I2) ? decimals(row.I2, 1) + "%" : "-"};
  (void)lang;
}

// Heads the cells of pooledCells. The subgroup table inserts "k" at position 1 in both, so a
// change to one function needs the same change in the other.
std::vector<std::string> pooledHeader(std::string first, const std::string& level, Language lang) {
  return {std::move(first),
          say(lang, "estimate", "估計值"),
          level + say(lang, " CI", " 信賴區間"),
          "p",
          "tau^2",
          "I^2"};
}

}  // namespace

void appendQuestionsText(std::string& out, const Result& result) {
  const Questions& q = result.questions;
  const Language lang = result.lang;
  const bool en = lang == Language::en;
  const std::string level = levelText(result.level);
  // Decides on the natural-scale column in the subgroup table. The header and each row test this
  // same flag, which keeps their cell counts equal.
  const bool back = hasNaturalScale(result.measure);
  const std::string measure(measureWords(result.measure, lang));
  const std::string naturalName(naturalWords(result.measure, lang));
  const auto nat = [&](double value) { return natural(result.measure, value); };
  const std::string method(meta::name(result.method));
  const std::string studyWord = say(lang, "Study", "研究");

  if (q.subgroups) {
    const SubgroupSection& section = *q.subgroups;
    out += say(lang, "\nSubgroups by ", "\n依 ") + section.column +
           say(lang, " (each pooled on its own, with its own tau^2, " + method + "):\n",
               " 分組 (各組分別合併,各有其 tau^2," + method + "):\n");
    std::vector<std::string> header = pooledHeader(say(lang, "group", "組別"), level, lang);
    header.insert(header.begin() + 1, "k");
    if (back) header.push_back(naturalName);
    Table table(header);
    for (std::size_t g = 0; g < section.levels.size(); ++g) {
      const meta::Pooled& row = section.result.groups[g];
      std::vector<std::string> cells = pooledCells(section.levels[g], row, lang);
      cells.insert(cells.begin() + 1, std::to_string(row.k));
      if (back) {
        // The limits are transformed one by one, like the estimate, and shown to 2 decimals where
        // the analysis scale has 3.
        cells.push_back(decimals(nat(row.estimate), 2) + " [" + decimals(nat(row.ci_lb), 2) + ", " +
                        decimals(nat(row.ci_ub), 2) + "]");
      }
      table.add(std::move(cells));
    }
    table.write(out);
    // Reads, for example, "Q(2) = 7.38, p = 0.025" in an English run with 3 groups.
    out += say(lang, "Test of subgroup differences: Q(", "組間差異檢定: Q(") +
           decimals(section.result.df, 0) + ") = " + decimals(section.result.Q, 2) + ", " +
           probability(section.result.pval, lang) + say(lang, ".\n", "。\n");
  }

  if (q.regression) {
    const RegressionSection& section = *q.regression;
    const meta::Fit& fit = section.fit;
    std::string moderators;
    for (std::size_t m = 0; m < section.moderators.size(); ++m) {
      // The separator stands before each name but the first, giving "year, dose".
      moderators += (m ? ", " : "") + section.moderators[m];
    }
    const bool t = fit.test == meta::Test::t;
    // The opening words follow the regression's own fit: common-effect for FE, mixed-effects for
    // the other methods. The method's name in the brackets is the run's.
    out +=
        en ? "\nA " +
                 std::string(fit.method == meta::Method::FE ? "common-effect" : "mixed-effects") +
                 " meta-regression on " + moderators + " (k = " + std::to_string(fit.k) + ", " +
                 method + (t ? ", Knapp-Hartung t tests" : ", z tests") + "):\n"
           : "\n" + std::string(fit.method == meta::Method::FE ? "共同效果" : "混合效果") +
                 "統合迴歸,調節變項 " + moderators + " (k = " + std::to_string(fit.k) + "," +
                 method + (t ? ",Knapp-Hartung t 檢定" : ",z 檢定") + "):\n";
    Table table({say(lang, "term", "項"), say(lang, "estimate", "估計值"), "SE",
                 statLetter(fit.test), "p", level + say(lang, " CI", " 信賴區間")});
    for (std::size_t j = 0; j < section.design.terms.size(); ++j) {
      const auto c = static_cast<Eigen::Index>(j);
      // The cells follow the header's six columns. Coefficients have 4 decimals, one more than the
      // pooled estimates.
      table.add({section.design.terms[j], decimals(fit.beta[c], 4), decimals(fit.se[c], 4),
                 decimals(fit.zval[c], 2), decimals(fit.pval[c], 4),
                 "[" + decimals(fit.ci_lb[c], 4) + ", " + decimals(fit.ci_ub[c], 4) + "]"});
    }
    table.write(out);
    out += say(lang, "Test of moderators: ", "調節變項檢定: ");
    // With t tests the moderators are tested by an F that has two degrees of freedom. For 12
    // studies and 3 coefficients, 2 of them tested, this reads "F(2, 9) = ". With z tests the same
    // model reads "QM(2) = ".
    out += t ? "F(" + decimals(fit.QM_df, 0) + ", " + decimals(fit.df, 0) + ") = "
             : "QM(" + decimals(fit.QM_df, 0) + ") = ";
    out += decimals(fit.QM, 2) + ", " + probability(fit.QM_p, lang);
    out += say(lang, "; residual heterogeneity: QE(", ";殘餘異質性: QE(") + decimals(fit.QE_df, 0) +
           ") = " + decimals(fit.QE, 2) + ", " + probability(fit.QE_p, lang);
    // A common-effect model has no tau^2 to report, so this clause is left out for FE. The R^2
    // clause is dropped as a whole when the value does not exist, rather than showing a dash
    // before a percent sign.
    if (fit.method != meta::Method::FE) {
      out += "; tau^2 = " + decimals(fit.tau2, 4) + ", I^2 = " + decimals(fit.I2, 1) + "%";
      if (std::isfinite(fit.R2)) {
        out += say(lang, "; the moderators account for R^2 = ", ";調節變項解釋 R^2 = ") +
               decimals(fit.R2, 1) + say(lang, "% of tau^2", "% 的 tau^2");
      }
    }
    out += say(lang, ".\n", "。\n");
  }

  // The small-study effects.
  out += say(lang, "\nSmall-study effects: ", "\n小型研究效應: ");
  // Both tests must have failed for the short sentence, which then also takes the place of
  // trim-and-fill. If one succeeded, the branch below runs and each test speaks for itself:
  // Egger's through its status, the rank correlation through the dashes for missing numbers.
  if (q.rankTest.status != meta::QuestionStatus::ok && q.egger.status != meta::QuestionStatus::ok) {
    out += say(lang, "not available with fewer than 3 studies.\n", "研究少於 3 篇,無法檢定。\n");
  } else {
    const meta::RegressionTest& egger = q.egger;
    out += say(lang, "Egger's regression test (the standard error as moderator): ",
               "Egger 迴歸檢定 (以標準誤為調節變項): ");
    if (egger.status == meta::QuestionStatus::ok) {
      out += (egger.test == meta::Test::t ? "t(" + decimals(egger.df, 0) + ") = " : "z = ") +
             decimals(egger.stat, 2) + ", " + probability(egger.pval, lang);
    } else {
      out += say(lang, "not available", "無法計算");
    }
    out += say(lang, "; Begg and Mazumdar's rank correlation: Kendall's tau = ",
               ";Begg 與 Mazumdar 等級相關: Kendall tau = ") +
           decimals(q.rankTest.result.tau, 3) + ", " + probability(q.rankTest.result.pval, lang) +
           say(lang, ".", "。");
    const meta::TrimFill& tf = q.trimFill;
    if (tf.status == meta::QuestionStatus::ok) {
      const meta::Pooled& e = tf.estimate;
      if (en) {
        // With k0 = 0 nothing was filled in, so no second pooled estimate is given. With 1 or
        // more, the count also chooses between "study" and "studies", "it" and "them".
        out += " Trim-and-fill (L0 estimator): " +
               (tf.k0 == 0
                    ? std::string("no study estimated missing")
                    : std::to_string(tf.k0) + (tf.k0 == 1 ? " study" : " studies") +
                          " estimated missing on the " + std::string(meta::name(tf.side)) +
                          " side; with " + (tf.k0 == 1 ? "it" : "them") +
                          " filled in, the pooled " + measure + " is " + decimals(e.estimate, 2) +
                          " (" + level + " CI " + range(e.ci_lb, e.ci_ub, 2, lang) + ")");
        // Continues the sentence about the filled-in estimate, so it needs k0 > 0 as well as a
        // natural scale.
        if (tf.k0 > 0 && back) {
          out += ", a " + naturalName + " of " + decimals(nat(e.estimate), 2) + " (" +
                 range(nat(e.ci_lb), nat(e.ci_ub), 2, lang) + ")";
        }
        out += ".";
      } else {
        out += "修剪填補法 (L0): " +
               (tf.k0 == 0 ? std::string("估計沒有缺漏的研究")
                           : "估計" + std::string(tf.side == meta::Side::left ? "左" : "右") +
                                 "側缺漏 " + std::to_string(tf.k0) + " 篇研究;補入後合併的" +
                                 measure + "為 " + decimals(e.estimate, 2) + " (" + level +
                                 " 信賴區間 " + range(e.ci_lb, e.ci_ub, 2, lang) + ")");
        if (tf.k0 > 0 && back) {
          out += ",即" + naturalName + " " + decimals(nat(e.estimate), 2) + " (" +
                 range(nat(e.ci_lb), nat(e.ci_ub), 2, lang) + ")";
        }
        out += "。";
      }
    } else if (tf.status == meta::QuestionStatus::notConverged) {
      // Any other status that is not ok adds no words about trim-and-fill.
      out += say(lang, " Trim-and-fill did not converge.", "修剪填補法未收斂。");
    }
    out += '\n';
  }

  // A question that was asked but could not be answered leaves no heading and no empty table.
  if (q.leaveOneOut && q.leaveOneOut->status == meta::QuestionStatus::ok) {
    out += say(lang, "\nLeave-one-out (the model refitted without each study):\n",
               "\n逐一剔除 (每次剔除一篇研究後重新配適):\n");
    Table table(pooledHeader(say(lang, "Without", "剔除"), level, lang));
    for (std::size_t i = 0; i < q.leaveOneOut->rows.size(); ++i) {
      // Row i is the model refitted without study i, so the labels are taken in the run's own
      // order.
      table.add(pooledCells(shownLabel(result.labels[i]), q.leaveOneOut->rows[i], lang));
    }
    table.write(out);
  }

  if (q.influence && q.influence->status == meta::QuestionStatus::ok) {
    out += say(lang, "\nInfluence diagnostics (* an influential study):\n",
               "\n影響力診斷 (* 具影響力的研究):\n");
    // Ten columns. The last has no title and holds the star of an influential study.
    Table table({studyWord, "rstudent", "dffits", "cook.d", "cov.r", "tau2.del", "QE.del", "hat",
                 "weight", ""});
    for (std::size_t i = 0; i < q.influence->rows.size(); ++i) {
      const meta::InfluenceRow& row = q.influence->rows[i];
      table.add({shownLabel(result.labels[i]), decimals(row.rstudent, 4), decimals(row.dffits, 4),
                 decimals(row.cook_d, 4), decimals(row.cov_r, 4), decimals(row.tau2_del, 4),
                 decimals(row.QE_del, 4), decimals(row.hat, 4), decimals(row.weight, 2),
                 row.influential ? "*" : ""});
    }
    table.write(out);
  }

  if (q.cumulative && q.cumulative->status == meta::QuestionStatus::ok) {
    // An empty sortBy means that no sort column was used. askQuestions then adds the studies in
    // their given order, and the heading says so.
    out +=
        q.sortBy.empty()
            ? say(lang, "\nCumulative analysis (the studies added in the file's order):\n",
                  "\n累積分析 (依檔案順序逐篇加入):\n")
            : say(lang,
                  "\nCumulative analysis (the studies added in the order of " + q.sortBy + "):\n",
                  "\n累積分析 (依 " + q.sortBy + " 的順序逐篇加入):\n");
    Table table(pooledHeader(say(lang, "Adding", "加入"), level, lang));
    for (std::size_t r = 0; r < q.cumulative->rows.size(); ++r) {
      // The label is that of the study added at step r. With order {2, 0, 1}, the second line is
      // headed by study 0 and pools studies 2 and 0.
      table.add(pooledCells(shownLabel(result.labels[q.cumulative->order[r]]),
                            q.cumulative->rows[r], lang));
    }
    table.write(out);
  }
}

}  // namespace analyze
