/*
 * Builds the whole HTML document in one string. The helpers append to that string, so the order of
 * the calls in renderPage is the order of the page: header, fault notice, contents, plots, panels,
 * tables, footer. Plain texts are escaped as they are appended, while drawn figures, panel
 * fragments and result tables are inserted as ready markup. The contents list links to the ids of
 * the plots and panels, so both places must use the same ones.
 */
#include "page/page.h"

#include <array>
#include <cctype>
#include <utility>

#include "page/result_tables.h"
#include "text/html.h"

namespace zelvant::page {
namespace {

// The class names here are also written by the code that makes the markup, so a rename has to be
// done in both. The print block stays last because, between rules of equal specificity, the later
// one wins: placed earlier, it would lose to the screen rules, and sticky table heads and skipped
// off-screen sections would carry over to paper.
constexpr std::string_view kStyle = R"css(
:root{color-scheme:light}
body{font-family:"DejaVu Sans",system-ui,sans-serif;margin:0 auto;max-width:72rem;padding:1rem 1.25rem;color:#111;background:#fff;line-height:1.4}
h1{font-size:1.6rem;margin:.2rem 0 .6rem}
h1,dl.run dd,.fault,nav,figcaption{overflow-wrap:anywhere}
h2{font-size:1.25rem;margin:1.6rem 0 .4rem;border-bottom:2px solid #333}
dl.run{display:grid;grid-template-columns:max-content 1fr;gap:.15rem 1rem;margin:0 0 1rem}
dl.run dt{font-weight:bold}
dl.run dd{margin:0}
nav ul{padding-left:1.2rem;margin:.2rem 0}
.fault{border:3px solid #000;border-left-width:14px;padding:.5rem 1rem;margin:1rem 0;background:#fff3df}
.fault strong{font-size:1.1rem}
.plot{margin:1.5rem 0;break-before:page;break-inside:avoid}
.plot figcaption{font-weight:bold;font-size:1.1rem;margin-bottom:.3rem}
.plot-frame{overflow-x:auto}
.plot svg{display:block}
.plot-rows{content-visibility:auto}
.legend{font-size:.85rem;margin:.3rem 0 0}
.plot-missing{font-style:italic}
.panel{margin:1.5rem 0;break-inside:avoid}
.table-wrap{overflow-x:auto;margin:.4rem 0}
table.results{border-collapse:collapse;font-family:"DejaVu Sans Mono","Liberation Mono",monospace;font-size:.78rem}
table.results caption{text-align:left;font-weight:bold;font-family:"DejaVu Sans",sans-serif;padding:.2rem 0}
table.results th,table.results td{border:1px solid #aaa;padding:.05rem .4rem;text-align:right;white-space:nowrap}
table.results thead th{background:#e8e8e8;position:sticky;top:0}
table.results tbody tr:nth-child(even){background:#f4f4f4}
table.results.list th{text-align:left;font-family:"DejaVu Sans",sans-serif}
table.results td.explain{white-space:normal;text-align:left;font-family:"DejaVu Sans",sans-serif;min-width:14rem}
table.results th[title]{text-decoration:underline dotted;cursor:help}
.cell-label{font-size:.85em;color:#333}
.cell-label::after{content:" ="}
.fault-cell{font-weight:bold;border:2px solid #000 !important;text-align:left !important}
.report-section{content-visibility:auto;contain-intrinsic-size:auto 1500px}
dl.glossary{display:grid;grid-template-columns:max-content 1fr;gap:.05rem .8rem;font-size:.8rem;margin:.3rem 0 1rem}
dl.glossary dt{font-weight:bold}
dl.glossary dd{margin:0}
footer{margin-top:2rem;font-size:.8rem;border-top:1px solid #999;padding-top:.4rem}
@media (max-width:640px){
body{padding:.5rem}
h1{font-size:1.25rem}
dl.run,dl.glossary{grid-template-columns:1fr}
dl.glossary dd{margin:0 0 .3rem .8rem}
}
@media print{
body{max-width:none;padding:0;font-size:10pt}
nav{display:none}
.plot-frame,.table-wrap{overflow:visible}
.plot svg{width:100%;height:auto}
.fault{background:none}
table.results{font-size:6.5pt}
table.results thead th{position:static}
.report-section,.plot-rows{content-visibility:visible}
}
)css";

// The lookup compares whole texts, so the blank before the 0 in the fifth message counts. A
// further pair needs the array size raised with it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kMessages{{
    {"\u6a94\u6848\u627e\u4e0d\u5230", "file not found"},
    {"\u6a94\u6848\u4e2d\u5df2\u7121\u8cc7\u6599", "no more data in the file"},
    {"\u9663\u5217\u8a3b\u6a19\u8d85\u51fa\u7bc4\u570d", "subscript out of range"},
    {"\u4e0d\u6b63\u78ba\u7684\u51fd\u6578\u547c\u53eb", "illegal function call"},
    {"\u9664\u6578\u70ba 0", "division by zero"},
    {"\u8d85\u503c\u6ea2\u4f4d", "overflow"},
    {"\u8def\u5f91\u6216\u6a94\u6848\u5b58\u53d6\u932f\u8aa4", "path or file access error"},
}};

// Writes one term with its value, both escaped; the caller opens and closes the surrounding list.
void definition(std::string& out, std::string_view term, std::string_view value) {
  out += "<dt>";
  text::appendEscaped(out, term);
  out += "</dt><dd>";
  text::appendEscaped(out, value);
  out += "</dd>";
}

void header(std::string& out, const PageHeader& h) {
  out += "<header><h1>Meta-analysis of ";
  text::appendEscaped(out, h.dataFile);
  out += "</h1><dl class=\"run\">";
  definition(out, "Program", h.programKind);
  definition(out, "Data file", h.dataFile);
  definition(out, "Studies", std::to_string(h.studyCount));
  definition(out, "Run", h.runDate);
  definition(out, "Version", h.version);
  out += "</dl></header>";
}

// Where the run ended, in words.
std::string faultPlace(const FaultPlace& f) {
  // Each part present adds a piece, and the first one also brings the opening word. Section S,
  // study 3 and label di without a table give "in S, study 3, at di"; study 3 alone gives "at
  // study 3". With no part at all the result is empty.
  std::string place;
  if (!f.section.empty()) place += "in " + f.section;
  if (!f.table.empty()) {
    std::string table(tableCaption(f.table));
    // After a section the caption stands in mid-sentence and starts in lower case; the change is
    // made on a copy. The cast to unsigned char is needed because tolower is undefined for
    // negative char values.
    if (!place.empty())
      table[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(table[0])));
    place += (place.empty() ? "in " : ", ") + table;
  }
  // Study 0 means a totals row or no study, so no number is named.
  if (f.study > 0)
    place += (place.empty() ? "at " : ", ") + std::string("study ") + std::to_string(f.study);
  if (!f.label.empty()) place += (place.empty() ? "at " : ", at ") + f.label;
  return place;
}

void faultNotice(std::string& out, const FaultPlace& f) {
  out +=
      "<section class=\"fault\" id=\"fault\" role=\"alert\"><strong>\u2716 The run ended early: ";
  // The language mark lets browsers pick Traditional Chinese glyphs and screen readers the right
  // voice inside a page declared as English.
  out += "<span lang=\"zh-Hant\">";
  text::appendEscaped(out, f.message);
  out += "</span>";
  // The system's own message is shown in any case; the English reading is an addition, and a
  // message without one gets no empty parentheses.
  const std::string_view english = messageInEnglish(f.message);
  if (!english.empty()) {
    out += " (";
    text::appendEscaped(out, english);
    out += ')';
  }
  out += "</strong><p>The fault happened ";
  // An empty place means that no part of it was recorded, and the sentence then needs other words
  // to end on.
  const std::string place = faultPlace(f);
  text::appendEscaped(out, place.empty() ? std::string("before the first value") : place);
  out +=
      ". The page shows every value computed before it; the values after it were never "
      "computed, as in the report file, which ends at the same place.</p></section>";
}

// Lists plots, then panels, then the tables, as the page itself does. A plot that could not be
// drawn is listed too, since renderPage writes a placeholder with its id.
void contents(std::string& out, const PageContent& c) {
  out += "<nav><strong>Contents</strong><ul>";
  for (const ForestPlot& plot : c.plots) {
    out += "<li><a href=\"#" + text::escaped(plot.id) + "\">";
    text::appendEscaped(out, plot.title);
    out += "</a></li>";
  }
  for (const PagePanel& panel : c.panels) {
    out += "<li><a href=\"#" + text::escaped(panel.id) + "\">";
    text::appendEscaped(out, panel.title);
    out += "</a></li>";
  }
  out += "<li><a href=\"#results\">The report's tables</a></li></ul></nav>";
}

void legend(std::string& out, const ForestPlot& plot) {
  out += "<p class=\"legend\">\u25a0 ";
  text::appendEscaped(out, plot.estimateLabel);
  out += " of a study, the square's area proportional to ";
  // A plot without a weight label still gets a complete sentence.
  text::appendEscaped(out, plot.weightLabel.empty() ? std::string("its weight") : plot.weightLabel);
  out += "; \u2014 its 95 % confidence interval; ";
  for (const PooledRow& row : plot.pooled) {
    // Only the fixed effect gets the filled diamond. Any other style falls to the hollow one, so a
    // new style with its own mark needs a case here.
    out += row.style == PooledStyle::fixedEffect ? "\u25c6 " : "\u25c7 ";
    text::appendEscaped(out, row.label);
    if (!row.description.empty()) {
      out += " (";
      text::appendEscaped(out, row.description);
      out += ')';
    }
    out += " spanning ";
    text::appendEscaped(out, row.interval);
    out += "; ";
  }
  out +=
      "solid vertical line: 0; dashed vertical line: the pooled estimate; an arrow: a bound "
      "beyond the axis; \u25cb: the weight was not computed.</p>";
}

}  // namespace

// Returns a view of a string literal, valid for the whole run; the empty result for an unknown
// text is what faultNotice tests.
std::string_view messageInEnglish(std::string_view message) {
  for (const auto& [text, english] : kMessages) {
    if (text == message) return english;
  }
  return {};
}

std::string renderPage(const PageContent& c) {
  std::string out;
  // A rough size to save regrowing the string: 1000 fields reserve 113,536 bytes. It is no limit,
  // and a longer page still grows as needed.
  out.reserve(c.fields.size() * 48 + 65536);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<meta name=\"generator\" content=\"zelvant ";
  text::appendEscaped(out, c.header.version);
  out += "\"><title>";
  text::appendEscaped(out, c.header.dataFile);
  out += " \u2014 meta-analysis</title><style>";
  // Goes in unescaped, because character references are not decoded inside a style element and
  // escaped quotes would break the rules.
  out += kStyle;
  out += "</style></head><body>";
  header(out, c.header);
  if (c.fault) faultNotice(out, *c.fault);
  contents(out, c);
  out += "<main>";
  for (const ForestPlot& plot : c.plots) {
    // Pooled rows alone are enough for a drawing. Only a plot with neither kind of row is replaced
    // by a note, which keeps the id so that the contents link still lands.
    if (plot.rows.empty() && plot.pooled.empty()) {
      out += "<figure class=\"plot\" id=\"" + text::escaped(plot.id) + "\"><figcaption>";
      text::appendEscaped(out, plot.title);
      out +=
          "</figcaption><p class=\"plot-missing\">Not drawn: the run ended before its values "
          "were computed.</p></figure>";
      continue;
    }
    std::string figure = renderForestPlot(plot);
    // The legend goes inside the figure, after the drawing.
    const std::string_view close = "</figure>";
    // Cuts the last 9 characters without looking at them, so the drawing must end exactly with the
    // closing figure tag. Even a newline after it would leave part of the tag in front of the
    // legend.
    figure.resize(figure.size() - close.size());
    out += figure;
    legend(out, plot);
    out += close;
  }
  for (const PagePanel& panel : c.panels) {
    out += "<section class=\"panel\" id=\"" + text::escaped(panel.id) + "\"><h2>";
    text::appendEscaped(out, panel.title);
    out += "</h2>";
    // Inserted as markup, so an unclosed element in the fragment would swallow what follows. The
    // title is written here and need not be repeated in the fragment.
    out += panel.html;
    out += "</section>";
  }
  // The target of the last contents link, which is written whether or not there are plots and
  // panels.
  out += "<div id=\"results\">";
  out += renderResultTables(c.fields, c.fault);
  out += "</div></main><footer>Written by zelvant ";
  text::appendEscaped(out, c.header.version);
  out +=
      ". Every value is the one the report prints, from the same single-precision evaluation; "
      "hover over a label or see the glossary under each table for its meaning.</footer>"
      "</body></html>\n";
  return out;
}

}  // namespace zelvant::page
