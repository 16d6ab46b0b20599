/*
 * Writes the run as prose followed by a table, appending straight to the sink's string. The
 * numbers pass through fixed, which shows a missing value as "-", so a failed fit still gives
 * complete sentences. In the table a label is first cleaned by shownLabel, then cut by clipped,
 * then padded by displayWidth; the column width is found in a pass over all labels before the
 * first row is written. Each sentence exists once per language, and both versions have to carry
 * the same facts.
 */
#include "analyze/text_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analyze/question_writers.h"
#include "analyze/study_values.h"
#include "analyze/words.h"
#include "text/utf8.h"

namespace analyze {
namespace {

// A value rounded to `digits` decimals ("-" for one that does not exist).
std::string fixed(double value, int digits) {
  if (!std::isfinite(value)) return "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
  std::string text = buffer;
  // Rounding can leave a signed zero: -0.004 to two decimals prints as "-0.00" and becomes "0.00".
  // Any other digit, as in "-0.01", keeps the sign.
  if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);
  return text;
}

std::string pText(double p, bool en) {
  if (!std::isfinite(p)) return en ? "p not available" : "p 無法計算";
  // Tested before rounding, so 0.0004 does not appear as "p = 0.000"; exactly 0.001 prints as "p =
  // 0.001".
  if (p < 0.001) return "p < 0.001";
  return "p = " + fixed(p, 3);
}

std::string percentLevel(double level) {
  // The level is already in percent: 95 gives "95%" and 99.5 gives "99.5%".
  std::string text = fixed(level, level == std::floor(level) ? 0 : 1);
  return text + "%";
}

// Decides by exclusion: a method not named here counts as random-effects and gets tau^2 and a
// prediction interval in the text. It has to agree with meta::isRandomEffects, which modelValues
// uses for the same choice.
bool randomEffects(meta::Method method) {
  using M = meta::Method;
  return method != M::FE && method != M::MH && method != M::PETO;
}

// Each phrase is the subject of the first sentence, which writeText continues with "was fitted to
// k =" or its Chinese counterpart, so a new entry needs the same grammatical form.
std::string_view methodWords(meta::Method method, Language lang) {
  const bool en = lang == Language::en;
  using M = meta::Method;
  switch (method) {
    case M::FE:
      return en ? "A common-effect model (inverse-variance weights)"
                : "共同效果模型 (倒數變異數加權)";
    case M::MH:
      return en ? "A common-effect model by the Mantel-Haenszel method"
                : "Mantel-Haenszel 法共同效果模型";
    case M::PETO:
      return en ? "A common-effect model by Peto's method" : "Peto 法共同效果模型";
    case M::DL:
      return en ? "A random-effects model (DerSimonian-Laird estimator of tau^2)"
                : "隨機效果模型 (tau^2 以 DerSimonian-Laird 法估計)";
    case M::REML:
      return en ? "A random-effects model (restricted maximum-likelihood estimator of tau^2)"
                : "隨機效果模型 (tau^2 以限制最大概似法估計)";
    case M::ML:
      return en ? "A random-effects model (maximum-likelihood estimator of tau^2)"
                : "隨機效果模型 (tau^2 以最大概似法估計)";
    case M::PM:
      return en ? "A random-effects model (Paule-Mandel estimator of tau^2)"
                : "隨機效果模型 (tau^2 以 Paule-Mandel 法估計)";
    case M::HS:
      return en ? "A random-effects model (Hunter-Schmidt estimator of tau^2)"
                : "隨機效果模型 (tau^2 以 Hunter-Schmidt 法估計)";
    case M::SJ:
      return en ? "A random-effects model (Sidik-Jonkman estimator of tau^2)"
                : "隨機效果模型 (tau^2 以 Sidik-Jonkman 法估計)";
    case M::HE:
      return en ? "A random-effects model (Hedges estimator of tau^2)"
                : "隨機效果模型 (tau^2 以 Hedges 法估計)";
    case M::EB:
      return en ? "A random-effects model (empirical Bayes estimator of tau^2)"
                : "隨機效果模型 (tau^2 以經驗貝氏法估計)";
  }
  return "";
}

// Joins the bounds with a word because a dash would be hard to tell from a minus sign: -0.524 and
// 0.101 give "-0.52 to 0.10".
std::string interval(double lower, double upper, int digits, bool en) {
  return fixed(lower, digits) + (en ? " to " : " 至 ") + fixed(upper, digits);
}

}  // namespace

// East Asian wide characters: from U+1100 on, in 3- and 4-byte sequences.
std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone sets the length and nothing is validated. A sequence cut off at the end
    // of the text moves i past the size, which simply ends the loop.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Lead byte 0xE1 covers both sides of the limit: E1 83 BF is U+10FF and takes one column, E1
    // 84 80 is U+1100 and takes two. The check on i + 1 keeps the second byte within the view.
    width += length >= 3 && !(lead == 0xE1 && i + 1 < text.size() &&
                              static_cast<unsigned char>(text[i + 1]) < 0x84)
                 ? 2
                 : 1;
    i += length;
  }
  return width;
}

std::string clipped(const std::string& text, std::size_t columns) {
  std::size_t end = 0, width = 0;
  while (end < text.size()) {
    const auto lead = static_cast<unsigned char>(text[end]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t w = displayWidth(std::string_view(text).substr(end, length));
    // Tested before advancing, so a wide character that would straddle the limit is left out
    // whole: three of them in 5 columns are cut to two, 4 columns wide. The result can therefore
    // be narrower than asked.
    if (width + w > columns) break;
    width += w;
    end += length;
  }
  // With a sequence cut off at the end of the text, end may exceed the size; substr limits the
  // count to what is there.
  return text.substr(0, end);
}

std::string shownLabel(std::string_view label) {
  std::string text;
  text.reserve(label.size());
  for (std::size_t i = 0; i < label.size(); ++i) {
    const auto byte = static_cast<unsigned char>(label[i]);
    // C1 controls are the pairs C2 80 to C2 9F in UTF-8. The lead byte has to be checked too,
    // because 80 to 9F also occur as continuation bytes inside ordinary characters, Chinese ones
    // among them.
    const bool c1 = byte == 0xC2 && i + 1 < label.size() &&
                    static_cast<unsigned char>(label[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(label[i + 1]) <= 0x9F;
    if (byte >= 0x20 && byte != 0x7F && !c1) {
      text += label[i];
      continue;
    }
    // Skips the pair's second byte, so that one control gives one replacement and no lone
    // continuation byte is copied.
    if (c1) ++i;
    text += byte == '\n' || byte == '\r' || byte == '\t' ? std::string_view(" ")
                                                         : text::kReplacementCharacter;
  }
  return text;
}

std::string omittedMessage(const OmittedRow& row, std::string_view fileName, Language lang) {
  const bool en = lang == Language::en;
  std::string text(fileName);
  text += en ? ", line " : ",第 ";
  text += std::to_string(row.line);
  if (!en) text += " 行";
  if (!row.label.empty()) text += " (" + row.label + ")";
  // Such a row is explained by its values, not by empty cells, so the message ends before the
  // headers are listed.
  if (row.incomputable) {
    text +=
        en ? ": left out, its cells give no effect size" : ": 不列入分析,無法由其數值算出效果量";
    return text;
  }
  text += en ? ": left out, empty cells: " : ": 不列入分析,空白的欄: ";
  for (std::size_t i = 0; i < row.headers.size(); ++i) {
    if (i) text += ", ";
    text += row.headers[i];
  }
  return text;
}

void writeText(const Result& result, OutputSink& sink) {
  const Language lang = result.lang;
  const bool en = lang == Language::en;
  const meta::Fit& fit = result.fit;
  const meta::Prediction& p = result.prediction;
  const bool t = fit.test == meta::Test::t;
  const std::string level = percentLevel(result.level);
  const std::string measure(measureWords(result.measure, lang));
  const std::string naturalName(naturalWords(result.measure, lang));
  const bool back = hasNaturalScale(result.measure);
  const auto nat = [&](double value) { return natural(result.measure, value); };
  const double nan = std::nan("");
  // As in modelValues, an empty vector from a failed fit becomes NaN, which fixed prints as "-".
  const double estimate = fit.beta.size() ? fit.beta[0] : nan;
  const double se = fit.se.size() ? fit.se[0] : nan;
  const double stat = fit.zval.size() ? fit.zval[0] : nan;
  const double pval = fit.pval.size() ? fit.pval[0] : nan;
  const double lower = fit.ci_lb.size() ? fit.ci_lb[0] : nan;
  const double upper = fit.ci_ub.size() ? fit.ci_ub[0] : nan;
  const std::size_t k = result.k();
  const bool random = randomEffects(result.method);

  std::string& out = sink.text();
  // The model and the estimate.
  if (en) {
    out += std::string(methodWords(result.method, lang)) +
           " was fitted to k = " + std::to_string(k) + (k == 1 ? " study" : " studies") + " (" +
           result.fileName + "); the effect size is the " + measure + ". ";
    out += "The pooled " + measure + " was " + fixed(estimate, 2) + " (SE " + fixed(se, 4) + ", " +
           level + " CI " + interval(lower, upper, 2, true) + "; ";
    out += t ? "t(" + fixed(fit.df, 0) + ") = " : std::string("z = ");
    out += fixed(stat, 2) + ", " + pText(pval, true) + ")";
    // The transform takes the unrounded estimate: a log odds ratio of 0.4055 prints as 0.41 but
    // gives 1.50, where exp(0.41) would give 1.51.
    if (back) {
      out += ", a pooled " + naturalName + " of " + fixed(nat(estimate), 2) + " (" + level +
             " CI " + interval(nat(lower), nat(upper), 2, true) + ")";
    }
    out += ".";
    // Without a finite lower bound the sentence is dropped, instead of reading "runs from - to -".
    if (random && std::isfinite(p.pi_lb)) {
      out += " The " + level + " prediction interval for the effect of a new study runs from " +
             interval(p.pi_lb, p.pi_ub, 2, true);
      if (back)
        out += " (" + naturalName + " " + interval(nat(p.pi_lb), nat(p.pi_ub), 2, true) + ")";
      out += ".";
    }
  } else {
    out += std::string(methodWords(result.method, lang)) + "配適於 k = " + std::to_string(k) +
           " 篇研究 (" + result.fileName + "),效果量為" + measure + "。";
    out += "合併的" + measure + "為 " + fixed(estimate, 2) + " (SE " + fixed(se, 4) + "," + level +
           " 信賴區間 " + interval(lower, upper, 2, false) + ";";
    out += t ? "t(" + fixed(fit.df, 0) + ") = " : std::string("z = ");
    out += fixed(stat, 2) + "," + pText(pval, false) + ")";
    if (back) {
      out += ",即合併" + naturalName + " " + fixed(nat(estimate), 2) + " (" + level + " 信賴區間 " +
             interval(nat(lower), nat(upper), 2, false) + ")";
    }
    out += "。";
    if (random && std::isfinite(p.pi_lb)) {
      out += "新研究效果的 " + level + " 預測區間為 " + interval(p.pi_lb, p.pi_ub, 2, false);
      if (back)
        out += " (" + naturalName + " " + interval(nat(p.pi_lb), nat(p.pi_ub), 2, false) + ")";
      out += "。";
    }
  }

  // The heterogeneity.
  if (!result.hasHeterogeneity) {
    out +=
        en ? " With one study, heterogeneity is not available." : "只有一篇研究,無法估計異質性。";
  } else {
    const meta::HeterogeneityIntervals& h = result.heterogeneity;
    out += en ? " Heterogeneity: " : "異質性: ";
    out += "Q(" + fixed(fit.QE_df, 0) + ") = " + fixed(fit.QE, 2) + ", " + pText(fit.QE_p, en);
    // A common-effect model assumes no variance between studies, so tau^2 is left out, and I^2 and
    // H^2 appear without intervals.
    if (random) {
      out += "; tau^2 = " + fixed(fit.tau2, 4) + " (" + level + (en ? " CI " : " 信賴區間 ") +
             interval(h.tau2.lower, h.tau2.upper, 4, en) +
             "), tau = " + fixed(std::sqrt(fit.tau2), 4);
      const std::string ci = level + (en ? " CI " : " 信賴區間 ");
      // I2 is already a percentage. Its interval is put together by hand because interval() would
      // not place a "%" after each bound.
      out += "; I^2 = " + fixed(fit.I2, 1) + "% (" + ci + fixed(h.I2.lower, 1) + "%" +
             (en ? " to " : " 至 ") + fixed(h.I2.upper, 1) + "%); H^2 = " + fixed(fit.H2, 2) +
             " (" + ci + interval(h.H2.lower, h.H2.upper, 2, en) + ")";
    } else {
      out += "; I^2 = " + fixed(fit.I2, 1) + "%; H^2 = " + fixed(fit.H2, 2);
    }
    out += en ? "." : "。";
  }
  out += '\n';

  // The advice is to switch to the t test, so a run that already uses it gets no note. Nine
  // studies get the note, ten do not.
  if (random && !t && k < 10) {
    out += en ? "\nNote: with fewer than 10 studies the z test and interval of a random-effects "
                "model cover the true effect less often than their level says; the Knapp-Hartung "
                "t test (--knapp-hartung) keeps its level better.\n"
              : "\n注意: 研究少於 10 篇時,隨機效果模型的 z "
                "檢定與信賴區間涵蓋真實效果的機率低於其信賴水準;"
                "Knapp-Hartung t 檢定 (--knapp-hartung) 較能維持信賴水準。\n";
  }
  if (!result.omitted.empty()) {
    out += en ? "\nLeft out of the analysis (" + std::to_string(result.omitted.size()) +
                    (result.omitted.size() == 1 ? " row" : " rows") + "):\n"
              : "\n未列入分析 (" + std::to_string(result.omitted.size()) + " 列):\n";
    for (const OmittedRow& row : result.omitted) {
      out += "  ";
      out += en ? "line " : "第 ";
      out += std::to_string(row.line);
      if (!en) out += " 行";
      if (!row.label.empty()) out += " (" + shownLabel(row.label) + ")";
      // The text for this case brings its own line break, so continue may skip the one after the
      // header list.
      if (row.incomputable) {
        out += en ? ": its cells give no effect size\n" : ": 無法由其數值算出效果量\n";
        continue;
      }
      out += en ? ": empty cells: " : ": 空白的欄: ";
      for (std::size_t i = 0; i < row.headers.size(); ++i) {
        if (i) out += ", ";
        out += row.headers[i];
      }
      out += '\n';
    }
  }

  // The studies.
  const StudyValues values(result);
  // The least width is that of the heading in columns, not bytes: "Study" takes 5, and the two
  // Chinese characters take 4 although they are 6 bytes.
  std::size_t width = en ? 5 : 4;
  for (std::size_t i = 0; i < k; ++i) {
    // Measures exactly what padded will write, cleaned and cut to 40 columns; if the two steps
    // differed, the number columns would no longer line up.
    width = std::max(width, displayWidth(clipped(shownLabel(result.labels[i]), 40)));
  }
  // A label cut after whole characters to 40 columns, padded to the widest.
  const auto padded = [&](std::string_view text) {
    // Cleaning comes before cutting because a replaced control character changes the text's
    // length.
    std::string cell = clipped(shownLabel(text), 40);
    const std::size_t shown = displayWidth(cell);
    // Padding is counted in columns, as printf's field width counts bytes: in a width of 10 the
    // Chinese heading needs 6 blanks, and printf would add 4.
    if (shown < width) cell.append(width - shown, ' ');
    return cell;
  };
  out += '\n';
  out += padded(en ? "Study" : "研究");
  // The blanks are counted by hand to match the row format below: 8 blanks and "yi" fill the same
  // 10 columns as its two blanks and %8s.
  out += en ? "        yi   " + level + " CI              weight\n"
            : "        yi   " + level + " 信賴區間        權重\n";
  for (std::size_t i = 0; i < k; ++i) {
    char line[160];
    // The numbers go in as text so that a missing one, shown as "-", is still right-aligned in its
    // column. The temporary strings live until the call ends, which keeps their c_str() pointers
    // valid.
    std::snprintf(line, sizeof line, "  %8s   [%8s, %8s]  %6s%%\n", fixed(values.yi(i), 3).c_str(),
                  fixed(values.ciLower(i), 3).c_str(), fixed(values.ciUpper(i), 3).c_str(),
                  fixed(values.weightPercent(i), 1).c_str());
    out += padded(result.labels[i]);
    out += line;
    // Called once per study, after the whole row is in the sink's string.
    sink.step();
  }
  appendQuestionsText(out, result);
}

}  // namespace analyze
