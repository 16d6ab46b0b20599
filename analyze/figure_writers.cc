/*
 * Writes a result either as one HTML page with figures and tables or as a single SVG document. For
 * the page, the figure data is built from the result, drawn to SVG text and wrapped in a section
 * with its buttons; the tables are gathered in a list first and written after the figures. The
 * buttons, the elements they save and the inline script are tied together only by ids and data
 * attributes, so a change to one of these needs the same change in the others. The figures' data
 * comes from the same builders for both formats.
 */
#include "analyze/figure_writers.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

#include "analyze/figures.h"
#include "analyze/study_values.h"
#include "analyze/words.h"
#include "draw/figures.h"
#include "meta/measure.h"
#include "meta/method.h"
#include "text/html.h"
#include "text/number.h"

namespace analyze {
namespace {

// Marks a value that does not exist; number() turns it into "NA", so the tables need no separate
// flag for absent values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A number of a table as the JSON gives it (the shortest text that reads
// back the same double), "NA" where there is none.
std::string number(double value) {
  // Infinities count as absent too, not only NaN.
  return std::isfinite(value) ? text::shortestDoubleText(value) : std::string("NA");
}

// One table: its id, caption and the cells' texts (escaped when written).
class Table {
 public:
  Table(std::string id, std::string caption) : id_(std::move(id)), caption_(std::move(caption)) {}
  void header(std::vector<std::string> cells) { header_ = std::move(cells); }
  void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  bool empty() const { return rows_.empty(); }

  // Three names come from the one id: the section has the id itself, the table has id + "-table",
  // and the download is id + ".csv". For "model" that gives "model", "model-table" and
  // "model.csv". The button's data-target must equal the table's id, since the script looks the
  // table up by it and does nothing when it finds none.
  void write(std::string& out, const Result& r) const {
    out += "<section class=\"table-section\" id=\"";
    text::appendEscaped(out, id_);
    out += "\"><h3>";
    text::appendEscaped(out, caption_);
    out +=
        "</h3><div class=\"buttons\"><button type=\"button\" class=\"download\" "
        "data-kind=\"csv\" data-target=\"";
    text::appendEscaped(out, id_ + "-table");
    out += "\" data-name=\"";
    text::appendEscaped(out, id_ + ".csv");
    out += "\" title=\"";
    // The button's title is one of two fixed phrases of this program, so it goes in unescaped,
    // unlike the id, the caption and the cells, which can carry text from the input.
    out += say(r.lang, "Save the table as CSV", "將表格存成 CSV");
    out += "\">CSV</button></div><div class=\"table-wrap\"><table id=\"";
    text::appendEscaped(out, id_ + "-table");
    out += "\"><thead><tr>";
    for (const std::string& cell : header_) {
      out += "<th scope=\"col\">";
      text::appendEscaped(out, cell);
      out += "</th>";
    }
    out += "</tr></thead><tbody>";
    for (const std::vector<std::string>& row : rows_) {
      out += "<tr>";
      for (std::size_t i = 0; i < row.size(); ++i) {
        // The first cell names the row, so it becomes a row header; the style sheet aligns such
        // cells left and the others right. The script reads th and td alike, so the CSV keeps this
        // cell as its first field.
        out += i == 0 ? "<th scope=\"row\">" : "<td>";
        text::appendEscaped(out, row[i]);
        out += i == 0 ? "</th>" : "</td>";
      }
      out += "</tr>";
    }
    out += "</tbody></table></div></section>";
  }

 private:
  std::string id_, caption_;
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

// The column is named after the statistic that the test uses, so a t test and a z test give
// different headers.
std::string statName(meta::Test test) { return test == meta::Test::t ? "tval" : "zval"; }

// One row per study. The header and the rows are built separately and must add the same columns in
// the same order: label and line, the shown input columns, six values, and three transformed ones
// if the measure has a natural scale. With two shown columns and a natural scale, both come to 13
// cells.
Table studiesTable(const Result& r) {
  Table t("studies", say(r.lang, "Studies", "研究"));
  const bool back = hasNaturalScale(r.measure);
  std::vector<std::string> header{say(r.lang, "study", "研究"), say(r.lang, "row", "列")};
  for (const std::string& h : r.shownHeaders) header.push_back(h);
  for (const char* h : {"yi", "vi", "sei", "ci_lb", "ci_ub", "weight"}) header.emplace_back(h);
  if (back) {
    for (const char* h : {"transformed yi", "transformed ci_lb", "transformed ci_ub"}) {
      header.emplace_back(h);
    }
  }
  t.header(std::move(header));
  const StudyValues v(r);
  const std::size_t columns = r.shownHeaders.size();
  for (std::size_t i = 0; i < r.k(); ++i) {
    std::vector<std::string> row{std::string(r.labels[i]), std::to_string(r.lines[i])};
    // shownCells is one flat list, study after study, with as many cells for each as there are
    // shown headers. With 2 columns, the cells of study 3 are at 6 and 7.
    for (std::size_t c = 0; c < columns; ++c) row.emplace_back(r.shownCells[i * columns + c]);
    for (double value :
         {v.yi(i), v.vi(i), v.sei(i), v.ciLower(i), v.ciUpper(i), v.weightPercent(i)}) {
      row.push_back(number(value));
    }
    if (back) {
      // Only the estimate and its limits are transformed; the variance, standard error and weight
      // have no counterpart here.
      for (double value : {v.yi(i), v.ciLower(i), v.ciUpper(i)}) {
        row.push_back(number(natural(r.measure, value)));
      }
    }
    t.row(std::move(row));
  }
  return t;
}

// Lists the overall model as name and value pairs, one per row. Every row is written whatever the
// method: a value that does not apply is set to NaN and shown as "NA", so the set of rows depends
// only on whether the measure has a natural scale.
Table modelTable(const Result& r) {
  Table t("model", say(r.lang, "Model", "模型"));
  t.header({say(r.lang, "value", "數值"), say(r.lang, "result", "結果")});
  const meta::Fit& fit = r.fit;
  // Prediction limits are shown for random-effects methods only; for the others they are replaced
  // by NaN further down, whatever r.prediction holds.
  const bool random = meta::isRandomEffects(r.method);
  // The intervals of tau2 and I2 are read only when this flag is set; without it their four rows
  // show "NA".
  const bool het = r.hasHeterogeneity;
  // The overall model's values are the first entries of the fit's vectors. A fit without results
  // has empty vectors, and reading v[0] there would be out of range, so NaN stands in.
  const auto first = [](const Eigen::VectorXd& v) { return v.size() ? v[0] : kNaN; };
  t.row({"method", std::string(meta::name(r.method))});
  t.row({"k", std::to_string(r.k())});
  // tau has no field of its own and is the square root of tau2, so a tau2 of 0.04 gives a tau of
  // 0.2.
  const std::pair<std::string, double> rows[] = {
      {"estimate", first(fit.beta)},
      {"se", first(fit.se)},
      {statName(fit.test), first(fit.zval)},
      {"pval", first(fit.pval)},
      {"ci_lb", first(fit.ci_lb)},
      {"ci_ub", first(fit.ci_ub)},
      {"pi_lb", random ? r.prediction.pi_lb : kNaN},
      {"pi_ub", random ? r.prediction.pi_ub : kNaN},
      {"tau2", fit.tau2},
      {"tau2_ci_lb", het ? r.heterogeneity.tau2.lower : kNaN},
      {"tau2_ci_ub", het ? r.heterogeneity.tau2.upper : kNaN},
      {"tau", std::sqrt(fit.tau2)},
      {"I2", fit.I2},
      {"I2_ci_lb", het ? r.heterogeneity.I2.lower : kNaN},
      {"I2_ci_ub", het ? r.heterogeneity.I2.upper : kNaN},
      {"H2", fit.H2},
      {"QE", fit.QE},
      {"QE_df", fit.QE_df},
      {"QE_p", fit.QE_p},
  };
  for (const auto& [name, value] : rows) t.row({name, number(value)});
  if (hasNaturalScale(r.measure)) {
    const meta::Prediction& p = r.prediction;
    // These start from the prediction's values on the analysis scale, and natural() is applied
    // when the row is written. The estimate and its interval are shown for every method, the
    // prediction interval again only for random effects.
    const std::pair<std::string, double> back[] = {{"transformed estimate", p.pred},
                                                   {"transformed ci_lb", p.ci_lb},
                                                   {"transformed ci_ub", p.ci_ub},
                                                   {"transformed pi_lb", random ? p.pi_lb : kNaN},
                                                   {"transformed pi_ub", random ? p.pi_ub : kNaN}};
    for (const auto& [name, value] : back) t.row({name, number(natural(r.measure, value))});
  }
  return t;
}

// Gives the ten cells of one pooled estimate in the order in which pooledHeader names them; a
// value added or moved in one must be added or moved in the other, or the numbers stand under the
// wrong headings.
std::vector<std::string> pooledCells(const meta::Pooled& p) {
  std::vector<std::string> cells;
  for (double value :
       {p.estimate, p.se, p.stat, p.pval, p.ci_lb, p.ci_ub, p.tau2, p.I2, p.QE, p.QE_p}) {
    cells.push_back(number(value));
  }
  return cells;
}

// Makes the header that goes with pooledCells: the caller's name for the first column, then ten
// names. Rows built on it therefore need 11 cells, the first being the caller's own.
std::vector<std::string> pooledHeader(std::string first, meta::Test test) {
  std::vector<std::string> header{std::move(first)};
  for (const std::string& h :
       {std::string("estimate"), std::string("se"), statName(test), std::string("pval"),
        std::string("ci_lb"), std::string("ci_ub"), std::string("tau2"), std::string("I2"),
        std::string("QE"), std::string("QE_p")}) {
    header.push_back(h);
  }
  return header;
}

// Adds a table for each further question that was answered, in a fixed order, and nothing for the
// others. Tables whose rows are matched to studies by position are added only if the sizes agree,
// because a shorter or longer list would put results beside the wrong labels.
void questionTables(const Result& r, std::vector<Table>& tables) {
  const Questions& q = r.questions;
  if (q.subgroups) {
    Table t("subgroups", say(r.lang, "Subgroups by ", "次群組,依 ") + q.subgroups->column);
    std::vector<std::string> header = pooledHeader(say(r.lang, "group", "群組"), r.fit.test);
    // The group size goes right after the group's name, which makes 12 columns; the rows below
    // place k at the same position.
    header.insert(header.begin() + 1, "k");
    t.header(header);
    const meta::Subgroups& s = q.subgroups->result;
    // Stops at the shorter of the two lists, so neither a level without a result nor a result
    // without a level is read.
    for (std::size_t g = 0; g < q.subgroups->levels.size() && g < s.groups.size(); ++g) {
      std::vector<std::string> row{q.subgroups->levels[g], std::to_string(s.groups[g].k)};
      for (std::string& cell : pooledCells(s.groups[g])) row.push_back(std::move(cell));
      t.row(std::move(row));
    }
    // Twelve cells, to fit the subgroup header. The empty ones are placed so that the p value
    // falls under "pval", the sixth column, and Q under "QE", the eleventh. The df takes the last
    // column and is labelled in the cell, as is Q, since the headings there name other values.
    std::vector<std::string> test{say(r.lang, "test of subgroup differences", "次群組間差異檢定"),
                                  "",
                                  "",
                                  "",
                                  "",
                                  number(s.pval),
                                  "",
                                  "",
                                  "",
                                  "",
                                  "Q = " + number(s.Q),
                                  "df = " + number(s.df)};
    t.row(std::move(test));
    tables.push_back(std::move(t));
  }
  if (q.regression) {
    const RegressionSection& s = *q.regression;
    Table t("coefficients", say(r.lang, "Meta-regression coefficients", "統合迴歸係數"));
    t.header({say(r.lang, "term", "項"), "estimate", "se", statName(s.fit.test), "pval", "ci_lb",
              "ci_ub"});
    for (std::size_t j = 0; j < s.design.terms.size(); ++j) {
      const auto c = static_cast<Eigen::Index>(j);
      // There may be more terms than estimated coefficients; the table ends at the last term that
      // has one. The index is cast first because Eigen's sizes are signed.
      if (c >= s.fit.beta.size()) break;
      t.row({s.design.terms[j], number(s.fit.beta[c]), number(s.fit.se[c]), number(s.fit.zval[c]),
             number(s.fit.pval[c]), number(s.fit.ci_lb[c]), number(s.fit.ci_ub[c])});
    }
    // The test of all moderators together reuses the seven columns: QM stands under "estimate" and
    // its p value under "pval".
    t.row({"QM (df = " + number(s.fit.QM_df) + ")", number(s.fit.QM), "", "", number(s.fit.QM_p),
           "", ""});
    // tau2 and R2 are single values, so they take the second column, and empty cells fill the row
    // up to seven.
    t.row({"tau2", number(s.fit.tau2), "", "", "", "", ""});
    t.row({"R2", number(s.fit.R2), "", "", "", "", ""});
    tables.push_back(std::move(t));
  }
  // Row i holds the result without study i, so there must be exactly one row for each study before
  // the labels can be used.
  if (q.leaveOneOut && q.leaveOneOut->rows.size() == r.k()) {
    Table t("leave-one-out", say(r.lang, "Leave-one-out", "逐一剔除"));
    t.header(pooledHeader(say(r.lang, "study left out", "剔除的研究"), r.fit.test));
    for (std::size_t i = 0; i < r.k(); ++i) {
      std::vector<std::string> row{std::string(r.labels[i])};
      for (std::string& cell : pooledCells(q.leaveOneOut->rows[i])) row.push_back(std::move(cell));
      t.row(std::move(row));
    }
    tables.push_back(std::move(t));
  }
  // As above, row i belongs to study i, and the table is left out if the counts differ.
  if (q.influence && q.influence->rows.size() == r.k()) {
    Table t("influence", say(r.lang, "Influence diagnostics", "影響力診斷"));
    t.header({say(r.lang, "study", "研究"), "rstudent", "dffits", "cook_d", "cov_r", "tau2_del",
              "QE_del", "hat", "weight", say(r.lang, "influential", "具影響力")});
    for (std::size_t i = 0; i < r.k(); ++i) {
      const meta::InfluenceRow& row = q.influence->rows[i];
      t.row({std::string(r.labels[i]), number(row.rstudent), number(row.dffits), number(row.cook_d),
             number(row.cov_r), number(row.tau2_del), number(row.QE_del), number(row.hat),
             number(row.weight),
             row.influential ? say(r.lang, "yes", "是") : say(r.lang, "no", "否")});
    }
    tables.push_back(std::move(t));
  }
  // Here the rows follow the order in which studies were added, not the input order. With an order
  // of {2, 0, 1}, the first row is labelled with study 2, the second with study 0 and the third
  // with study 1.
  if (q.cumulative && q.cumulative->rows.size() == q.cumulative->order.size()) {
    Table t("cumulative", say(r.lang, "Cumulative meta-analysis", "累積整合分析"));
    t.header(pooledHeader(say(r.lang, "study added", "加入的研究"), r.fit.test));
    for (std::size_t row = 0; row < q.cumulative->rows.size(); ++row) {
      const std::size_t study = q.cumulative->order[row];
      // An index outside the studies has no label; the table then ends with the rows made so far.
      if (study >= r.k()) break;
      std::vector<std::string> cells{std::string(r.labels[study])};
      for (std::string& cell : pooledCells(q.cumulative->rows[row]))
        cells.push_back(std::move(cell));
      t.row(std::move(cells));
    }
    tables.push_back(std::move(t));
  }
  // The table is made first and filled by whichever of the three tests succeeded, each with its
  // own kind of statistic and details in the same four columns.
  Table bias("bias-tests",
             say(r.lang, "Small-study and publication-bias tests", "小樣本效應與發表偏誤檢定"));
  bias.header({say(r.lang, "test", "檢定"), say(r.lang, "statistic", "統計量"), "pval",
               say(r.lang, "details", "說明")});
  // A test whose status is not ok leaves no row, so its numbers are not read.
  if (q.egger.status == meta::QuestionStatus::ok) {
    bias.row({say(r.lang, "Egger's regression test", "Egger 迴歸檢定"),
              (q.egger.test == meta::Test::t ? "t = " : "z = ") + number(q.egger.stat),
              number(q.egger.pval),
              say(r.lang, "limit estimate ", "極限估計值 ") + number(q.egger.limit) + " [" +
                  number(q.egger.limit_lb) + ", " + number(q.egger.limit_ub) + "]"});
  }
  if (q.rankTest.status == meta::QuestionStatus::ok) {
    bias.row({say(r.lang, "Rank correlation test", "等級相關檢定"),
              "Kendall tau = " + number(q.rankTest.result.tau), number(q.rankTest.result.pval),
              q.rankTest.result.exact ? say(r.lang, "exact", "精確")
                                      : say(r.lang, "normal approximation", "常態近似")});
  }
  if (q.trimFill.status == meta::QuestionStatus::ok) {
    // The statistic column holds a count here, the number of studies filled in, and the p value is
    // that of the estimate after filling.
    bias.row({say(r.lang, "Trim-and-fill", "修剪填補法"),
              say(r.lang, "studies filled in: ", "補入研究數: ") + std::to_string(q.trimFill.k0),
              number(q.trimFill.estimate.pval),
              say(r.lang, "side ", "缺漏側 ") + std::string(meta::name(q.trimFill.side)) +
                  say(r.lang, "; estimate ", ";估計值 ") + number(q.trimFill.estimate.estimate) +
                  " [" + number(q.trimFill.estimate.ci_lb) + ", " +
                  number(q.trimFill.estimate.ci_ub) + "]"});
  }
  // With no test done there is no row, and the section is dropped instead of showing a bare
  // header.
  if (!bias.empty()) tables.push_back(std::move(bias));
  // Rows of the input that did not enter the analysis are listed by line number with the reason,
  // so that a reader can find them again.
  if (!r.omitted.empty()) {
    Table t("left-out", say(r.lang, "Studies left out", "未納入的研究"));
    t.header({say(r.lang, "row", "列"), say(r.lang, "study", "研究"), say(r.lang, "why", "原因")});
    for (const OmittedRow& row : r.omitted) {
      t.row({std::to_string(row.line), row.label, omittedReason(row)});
    }
    tables.push_back(std::move(t));
  }
}

// The class names must match those written by Table::write and figureSection. Wide figures and
// tables scroll inside their own boxes and not with the page, and the buttons are hidden in print,
// where they have no use.
constexpr std::string_view kStyle =
    "body{font-family:Arial,Helvetica,'Liberation Sans','DejaVu Sans','Noto Sans CJK TC',"
    "'Microsoft JhengHei','PingFang TC',sans-serif;margin:0 auto;max-width:1200px;padding:1rem;"
    "color:#111;background:#fff}h1{font-size:1.4rem}h2{font-size:1.15rem;margin-top:2rem}"
    "h3{font-size:1rem;display:inline-block;margin:1.2rem 1rem .4rem 0}"
    ".figure{overflow-x:auto;border:1px solid #ddd;padding:.25rem;background:#fff}"
    ".figure svg{display:block}.buttons{display:inline-block}"
    "button{font:inherit;margin:0 .3rem .4rem 0;padding:.15rem .7rem;border:1px solid #888;"
    "border-radius:3px;background:#f4f4f4;cursor:pointer}"
    ".table-wrap{overflow-x:auto}table{border-collapse:collapse;font-size:.85rem}"
    "th,td{border:1px solid #ccc;padding:.2rem .45rem;text-align:right;white-space:nowrap}"
    "thead th{background:#f0f0f0}tbody th{text-align:left;font-weight:normal}"
    ".summary{color:#333}@media print{button{display:none}}";

// The downloads: a figure's SVG as it is, its PNG drawn from that SVG on a
// canvas, a table as CSV from its cells. Nothing is fetched: the files are
// made in the page from its own elements.
constexpr std::string_view kScript =
    "(function(){'use strict';"
    "function save(blob,name){var a=document.createElement('a');a.href=URL.createObjectURL(blob);"
    "a.download=name;document.body.appendChild(a);a.click();a.remove();"
    "setTimeout(function(){URL.revokeObjectURL(a.href);},1000);}"
    "function svgText(svg){return '<?xml version=\"1.0\" encoding=\"UTF-8\"?>\\n'+"
    "new XMLSerializer().serializeToString(svg);}"
    "function csvField(t){return /[\",\\r\\n]/.test(t)?'\"'+t.replace(/\"/g,'\"\"')+'\"':t;}"
    "function tableCsv(table){var lines=[];table.querySelectorAll('tr').forEach(function(tr){"
    "var cells=[];tr.querySelectorAll('th,td').forEach(function(c){cells.push(csvField("
    "c.textContent));});lines.push(cells.join(','));});return lines.join('\\r\\n')+'\\r\\n';}"
    "function png(svg,name){var w=svg.width.baseVal.value,h=svg.height.baseVal.value,s=2;"
    "var img=new Image();var url=URL.createObjectURL(new Blob([svgText(svg)],"
    "{type:'image/svg+xml'}));img.onload=function(){var c=document.createElement('canvas');"
    "c.width=w*s;c.height=h*s;var g=c.getContext('2d');g.fillStyle='#fff';"
    "g.fillRect(0,0,c.width,c.height);g.scale(s,s);g.drawImage(img,0,0,w,h);"
    "URL.revokeObjectURL(url);c.toBlob(function(b){save(b,name);},'image/png');};img.src=url;}"
    "document.querySelectorAll('button.download').forEach(function(b){"
    "b.addEventListener('click',function(){var t=document.getElementById(b.dataset.target);"
    "if(!t)return;var kind=b.dataset.kind,name=b.dataset.name;"
    "if(kind==='csv'){save(new Blob(['\\ufeff'+tableCsv(t)],{type:'text/csv'}),name);return;}"
    "var svg=t.querySelector('svg');if(kind==='svg')save(new Blob([svgText(svg)],"
    "{type:'image/svg+xml'}),name);else png(svg,name);});});})();";

// Wraps one drawn figure with its SVG and PNG buttons. Both point at the inner box, id +
// "-figure", in which the script finds the svg element; the file name is the id and the kind, such
// as "forest.png". The id is written unescaped four times over, so it must be a plain word, as in
// the calls below.
void figureSection(std::string& out, const Result& r, std::string_view id, std::string_view heading,
                   const std::string& svg) {
  out += "<section class=\"figure-section\" id=\"";
  out += id;
  out += "\"><h2>";
  text::appendEscaped(out, heading);
  out += "</h2><div class=\"buttons\">";
  for (const auto& [kind, label] :
       {std::pair<std::string_view, std::string_view>{"svg", "SVG"}, {"png", "PNG"}}) {
    out += "<button type=\"button\" class=\"download\" data-kind=\"";
    out += kind;
    out += "\" data-target=\"";
    out += id;
    out += "-figure\" data-name=\"";
    out += id;
    out += '.';
    out += kind;
    out += "\" title=\"";
    out += kind == "svg" ? say(r.lang, "Save the figure as SVG", "將圖存成 SVG")
                         : say(r.lang, "Save the figure as PNG", "將圖存成 PNG");
    out += "\">";
    out += label;
    out += "</button>";
  }
  out += "</div><div class=\"figure\" id=\"";
  out += id;
  out += "-figure\">";
  // This is markup and goes in as it is; escaped, the page would show its source text in place of
  // the drawing.
  out += svg;
  out += "</div></section>";
}

}  // namespace

// Builds the page from top to bottom in one string: head, summary, figures, tables, script. The
// forest plot is present for every result, the other figures only where the result supports them.
std::string writeHtml(const Result& r, const Options& options) {
  const bool en = r.lang == Language::en;
  std::string out;
  // A starting size to save reallocations, not a limit: 20 studies reserve 8192 + 24000 = 32192
  // bytes, and the string grows if the page is longer.
  out.reserve(8192 + r.k() * 1200);
  out += en ? "<!DOCTYPE html>\n<html lang=\"en\">" : "<!DOCTYPE html>\n<html lang=\"zh-TW\">";
  out +=
      "<head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width,initial-scale=1\">";
  // No request leaves the page: no source, style or font but its own.
  out +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src blob: data:\">";
  out += "<title>";
  text::appendEscaped(out, say(r.lang, "Meta-analysis: ", "統合分析: ") + r.fileName);
  out += "</title><style>";
  out += kStyle;
  out += "</style></head><body><header><h1>";
  text::appendEscaped(out, say(r.lang, "Meta-analysis of ", "統合分析: ") + r.fileName);
  out += "</h1><p class=\"summary\">";
  // Empty for a measure without a natural scale, in which case the summary leaves out the phrase
  // about it.
  const std::string_view naturalName = naturalWords(r.measure, r.lang);
  std::string summary = std::string(measureWords(r.measure, r.lang)) + " (" +
                        std::string(meta::name(r.measure)) + ")";
  if (!naturalName.empty()) {
    // The name stands in the middle of the Chinese phrase but at the end of the English one, hence
    // the second part that is empty in English.
    summary +=
        say(r.lang, ", shown as the ", ",以") + std::string(naturalName) + say(r.lang, "", "呈現");
  }
  // The summary is put together unescaped and then escaped once as a whole; escaping a part
  // earlier would double it.
  summary += "; k = " + std::to_string(r.k()) + "; " + heterogeneityLine(r);
  text::appendEscaped(out, summary);
  out += "</p></header><main>";

  figureSection(out, r, "forest", say(r.lang, "Forest plot", "森林圖"),
                draw::forestFigure(forestFigure(r, options), "forest"));
  if (const auto subgroups = subgroupFigure(r, options)) {
    figureSection(out, r, "subgroups", say(r.lang, "Subgroups", "次群組"),
                  draw::forestFigure(*subgroups, "subgroups"));
  }
  // The funnel is shown from two studies up.
  if (r.k() >= 2) {
    figureSection(out, r, "funnel", say(r.lang, "Funnel plot", "漏斗圖"),
                  draw::funnelFigure(funnelFigure(r), "funnel"));
  }
  if (const auto bubble = bubbleFigure(r)) {
    figureSection(out, r, "bubble", say(r.lang, "Bubble plot", "氣泡圖"),
                  draw::bubbleFigure(*bubble, "bubble"));
  }

  out += "<h2>";
  text::appendEscaped(out, say(r.lang, "Tables", "表格"));
  out += "</h2>";
  // The tables are held as data until all are known, then written in the order they were added:
  // studies, model, then the questions.
  std::vector<Table> tables;
  tables.push_back(studiesTable(r));
  tables.push_back(modelTable(r));
  questionTables(r, tables);
  for (const Table& t : tables) t.write(out, r);
  // The script comes last because it runs as soon as it is read and attaches its handlers to the
  // buttons present at that moment; placed earlier, it would find none.
  out += "</main><script>";
  out += kScript;
  out += "</script></body></html>\n";
  return out;
}

// Picks the figure by name. Subgroups and bubble are built once to see whether the result has them
// and once more to draw them; both times the same constant result decides. An unknown or empty
// name, or one of these two without its data, falls through to the forest plot.
std::string writeSvg(const Result& r, const Options& options) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (options.figure == "funnel") {
    out += draw::funnelFigure(funnelFigure(r), "funnel");
  } else if (options.figure == "bubble" && bubbleFigure(r)) {
    out += draw::bubbleFigure(*bubbleFigure(r), "bubble");
  } else if (options.figure == "subgroups" && subgroupFigure(r, options)) {
    out += draw::forestFigure(*subgroupFigure(r, options), "subgroups");
  } else {
    out += draw::forestFigure(forestFigure(r, options), "forest");
  }
  out += '\n';
  return out;
}

}  // namespace analyze
