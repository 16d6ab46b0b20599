/*
 * Carries one analysis from its options and input to the written output. The three entry points at
 * the end differ only in where the table comes from: each wraps that in a callback for runWith,
 * which checks the options before calling it. Then come the column roles, the cells of each row,
 * the fit, the further questions and the writer, and the first failure ends the run as an Outcome
 * with a message. Labels, lines, table rows and effect sizes are parallel arrays with one index
 * per study, so a study must be added to or dropped from all of them together.
 */
#include "analyze/run.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "analyze/csv_writer.h"
#include "analyze/figure_writers.h"
#include "analyze/figures.h"
#include "analyze/help.h"
#include "analyze/json_writer.h"
#include "analyze/question_writers.h"
#include "analyze/questions.h"
#include "analyze/result.h"
#include "analyze/roles.h"
#include "analyze/text_writer.h"
#include "analyze/words.h"
#include "meta/effects.h"
#include "meta/fit.h"
#include "meta/measure.h"
#include "meta/method.h"
#include "sheet/read.h"

namespace analyze {
namespace {

using meta::Measure;
using meta::Method;

std::string lineNumber(std::uint32_t line) { return std::to_string(line); }

// A failure: one message and its exit status.
Outcome failure(int status, std::string message) {
  Outcome outcome;
  outcome.exitStatus = status;
  outcome.messages.push_back(std::move(message));
  return outcome;
}

// The kinds of range a role's cells must be in.
enum class Range { any, count, total, nonNegative, correlation, positive };

// The measure matters only for the two means: the log of a ratio of means exists only for means
// above 0, so ROM is stricter than MD and SMD. A count may be 0 but a total may not. A standard
// error or variance of 0 passes here and is stopped later by unweightable, which can name the
// study.
Range rangeOf(Role role, Measure measure) {
  switch (role) {
    case Role::ai:
    case Role::bi:
    case Role::ci:
    case Role::di:
    case Role::xi:
    case Role::x1i:
    case Role::x2i:
      return Range::count;
    case Role::n1i:
    case Role::n2i:
    case Role::ni:
      return Range::total;
    case Role::sd1i:
    case Role::sd2i:
    case Role::vi:
    case Role::sei:
      return Range::nonNegative;
    case Role::ri:
      return Range::correlation;
    case Role::t1i:
    case Role::t2i:
      return Range::positive;
    case Role::m1i:
    case Role::m2i:
      return measure == Measure::ROM ? Range::positive : Range::any;
    default:
      return Range::any;
  }
}

// Written as what is allowed, so a NaN fails each comparison and is refused for every range but
// `any`.
bool inRange(Range range, double value) {
  switch (range) {
    case Range::count:
    case Range::nonNegative:
      return value >= 0;
    case Range::total:
    case Range::positive:
      return value > 0;
    case Range::correlation:
      return value >= -1 && value <= 1;
    case Range::any:
      break;
  }
  return true;
}

// Names what is wrong with the value, not what is allowed, because the caller puts it in brackets
// after "is out of range".
std::string rangeWords(Range range, Language lang) {
  switch (range) {
    case Range::count:
      return std::string(say(lang, "a count below 0", "次數小於 0"));
    case Range::total:
      return std::string(say(lang, "a total not above 0", "總數不大於 0"));
    case Range::nonNegative:
      return std::string(say(lang, "a negative SD or variance", "標準差或變異數為負"));
    case Range::correlation:
      return std::string(say(lang, "a correlation outside [-1, 1]", "相關係數不在 [-1, 1] 之內"));
    case Range::positive:
      return std::string(say(lang, "a value not above 0", "數值不大於 0"));
    case Range::any:
      break;
  }
  return "";
}

// Roles vi and sei share one column: the cell loop squares a standard error before storing it, so
// data.vi holds variances in both cases. The null for `study` is not tested by the caller, which
// passes only roles taken from a measure's set, and no set contains study.
std::vector<double>* columnOf(meta::StudyData& data, Role role) {
  switch (role) {
    case Role::ai:
      return &data.ai;
    case Role::bi:
      return &data.bi;
    case Role::ci:
      return &data.ci;
    case Role::di:
      return &data.di;
    case Role::n1i:
      return &data.n1i;
    case Role::n2i:
      return &data.n2i;
    case Role::m1i:
      return &data.m1i;
    case Role::sd1i:
      return &data.sd1i;
    case Role::m2i:
      return &data.m2i;
    case Role::sd2i:
      return &data.sd2i;
    case Role::ri:
      return &data.ri;
    case Role::ni:
      return &data.ni;
    case Role::xi:
      return &data.xi;
    case Role::x1i:
      return &data.x1i;
    case Role::t1i:
      return &data.t1i;
    case Role::x2i:
      return &data.x2i;
    case Role::t2i:
      return &data.t2i;
    case Role::yi:
      return &data.yi;
    case Role::vi:
    case Role::sei:
      return &data.vi;
    case Role::study:
      break;
  }
  return nullptr;
}

// A missing cell as the list of a row left out names it: by its header,
// with the mark it holds when it is not empty ("yi (NA)").
std::string missingCell(std::string_view header, std::string_view cell) {
  std::string text(header);
  if (!cell.empty()) text += " (" + std::string(cell) + ")";
  return text;
}

// The label column when neither --label nor a label header gives one: the
// first column whose first non-empty cell is not a number and that has no role.
std::optional<std::size_t> firstTextColumn(const sheet::Table& table, const RoleColumns& roles,
                                           char decimal) {
  // Only columns with a role are passed over. A text column named by --by can therefore serve as
  // the label too.
  for (std::size_t c = 0; c < table.columnCount(); ++c) {
    bool used = false;
    for (std::size_t r = 0; r < kRoleCount; ++r) {
      // An empty optional never equals a number, so roles without a column do not count.
      if (roles.column[r] == c) used = true;
    }
    if (used) continue;
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
      const std::string_view cell = table.cell(row, c);
      if (sheet::isMissing(cell)) continue;
      if (!sheet::parseNumber(cell, decimal)) return c;
      // The first cell that is not missing decides for the whole column: a column starting with
      // 2003 is not a label column even if text follows further down. A column with nothing but
      // missing cells is passed over.
      break;
    }
  }
  return std::nullopt;
}

// Builds "file, line n: what is wrong". Cases that return are complete in themselves; those that
// break get the reader's own detail added at the end, so a new case must choose between the two.
std::string readErrorMessage(const sheet::Error& error, std::string_view fileName,
                             std::string_view sheetName, Language lang) {
  using Code = sheet::ErrorCode;
  std::string text(fileName);
  if (error.line > 0) {
    text += say(lang, ", line ", ",第 ");
    text += std::to_string(error.line);
    text += say(lang, "", " 行");
  }
  text += ": ";
  switch (error.code) {
    case Code::empty:
      text += say(lang, "the file is empty", "檔案是空的");
      return text;
    case Code::notUtf8:
      text += say(lang, "not UTF-8 text (save the file as UTF-8)",
                  "不是 UTF-8 文字 (請將檔案另存為 UTF-8)");
      return text;
    case Code::unclosedQuote:
      text += say(lang, "a quoted cell is not closed", "引號內的儲存格沒有結束的引號");
      return text;
    case Code::textAfterQuote:
      text += say(lang, "text after a quoted cell's closing quote", "引號結束後還有文字");
      return text;
    case Code::tooManyCells:
      text += say(
          lang, "more cells than the header has (cells/headers: ", "儲存格比標題多 (儲存格/標題: ");
      text += error.detail + ")";
      return text;
    case Code::badOptions:
      text += say(lang, "--delimiter and --decimal cannot be used together: ",
                  "--delimiter 與 --decimal 不能如此並用: ");
      break;
    case Code::notXlsx:
      text += say(lang, "not an .xlsx workbook", "不是 .xlsx 活頁簿");
      return text;
    case Code::badXlsx:
      text += say(lang, "the workbook cannot be read: ", "活頁簿無法讀取: ");
      break;
    case Code::noSheet: {
      text += say(lang, "no sheet ", "沒有工作表 ") + quoted(sheetName) +
              say(lang, "; the sheets are: ", ";工作表有: ");
      // The detail holds the sheet names separated by line breaks. Each break becomes ", " and
      // what trails is cut off: "A\nB\n" turns into "A, B, " and then "A, B".
      std::string sheets = error.detail;
      for (std::size_t at = sheets.find('\n'); at != std::string::npos;
           at = sheets.find('\n', at)) {
        sheets.replace(at, 1, ", ");
      }
      while (!sheets.empty() && (sheets.back() == ' ' || sheets.back() == ',')) sheets.pop_back();
      text += sheets;
      return text;
    }
    case Code::xlsxNotSupported:
      text += say(lang, "this build reads no .xlsx; save the sheet as CSV",
                  "此版本不讀 .xlsx;請將工作表另存為 CSV");
      return text;
    case Code::unsupportedFormat:
      text += say(lang, "a spreadsheet of an older binary format; save it as .xlsx or CSV",
                  "舊的二進位試算表格式;請另存為 .xlsx 或 CSV");
      return text;
    case Code::outOfMemory:
      text += say(lang, "not enough memory to read the file", "記憶體不足,無法讀取檔案");
      return text;
    case Code::tooLarge:
      text += say(lang, "too large to read", "檔案過大,無法讀取");
      return text;
    case Code::none:
      break;
  }
  text += error.detail;
  return text;
}

// Returns false for a value that is not accepted and leaves *out untouched then. An empty value is
// not an error: it gives 0, the sign that the option was not set.
bool parseCharOption(std::string_view value, bool delimiter, char* out) {
  if (value.empty()) {
    *out = 0;
    return true;
  }
  // Accepts the word, a real tab, and a backslash followed by t, which is what arrives when a
  // shell does not expand the escape.
  if (delimiter && (value == "tab" || value == "\\t" || value == "\t")) {
    *out = '\t';
    return true;
  }
  if (value.size() != 1) return false;
  const char c = value[0];
  // The decimal mark allows just two characters, the delimiter four; the comma is valid for both,
  // and whether the pair can work together is left to the reader, which reports it as badOptions.
  if (delimiter ? (c == ',' || c == ';' || c == '|' || c == '\t') : (c == '.' || c == ',')) {
    *out = c;
    return true;
  }
  return false;
}

// Adds one message per row left out, so that the user sees why nothing remains. It serves both
// moments at which the studies can run out: after reading the cells and after dropIncomputable.
Outcome noStudyLeft(const Result& result, std::string_view fileName, Language lang) {
  Outcome outcome = failure(
      1, std::string(fileName) + say(lang, ": no study is left to analyse", ": 沒有可分析的研究"));
  for (const OmittedRow& row : result.omitted) {
    outcome.messages.push_back(omittedMessage(row, fileName, lang));
  }
  return outcome;
}

// Studies whose cells give no effect size (a correlation of 1, a sample of
// three for ZCOR, ...) are left out and listed, as the reference package
// leaves out a study whose yi or vi is missing.
void dropIncomputable(meta::Effects& effects, Result& result, std::vector<std::size_t>& rows,
                      Language lang) {
  // Studies are compacted in place: `kept` never exceeds `i`, so nothing is overwritten before it
  // has been read. With four studies and the second one bad, study 2 moves to place 1 and study 3
  // to place 2 (counted from 0), and kept ends at 3.
  std::size_t kept = 0;
  const std::size_t k = effects.yi.size();
  for (std::size_t i = 0; i < k; ++i) {
    // A variance of exactly 0 is kept here on purpose of the later check: it stops the run in
    // unweightable instead of silently shortening the list.
    if (std::isfinite(effects.yi[i]) && std::isfinite(effects.vi[i]) && effects.vi[i] >= 0) {
      effects.yi[kept] = effects.yi[i];
      effects.vi[kept] = effects.vi[i];
      // The labels are empty when only the model table is wanted, so they are moved only if there
      // are some; the lines and rows are there in either case.
      if (!result.labels.empty()) result.labels[kept] = result.labels[i];
      result.lines[kept] = result.lines[i];
      rows[kept] = rows[i];
      ++kept;
      continue;
    }
    OmittedRow row;
    row.line = result.lines[i];
    if (!result.labels.empty()) row.label = std::string(result.labels[i]);
    row.incomputable = true;
    result.omitted.push_back(std::move(row));
  }
  (void)lang;
  // With nothing dropped, the sizes are right and the omitted rows are still in file order.
  if (kept == k) return;
  effects.yi.resize(kept);
  effects.vi.resize(kept);
  if (!result.labels.empty()) result.labels.resize(kept);
  result.lines.resize(kept);
  rows.resize(kept);
  // k() reads this number, so it must follow the resize or the writers would run past the arrays.
  result.studyCount = kept;
  // Rows with empty cells were listed while reading, and the incomputable ones have just been
  // added behind them. Sorting by line brings the two groups into the order of the file.
  std::stable_sort(result.omitted.begin(), result.omitted.end(),
                   [](const OmittedRow& a, const OmittedRow& b) { return a.line < b.line; });
}

// The place of study i in a message: "data.csv, line 7 (Kim 2003)".
std::string studyPlace(const Result& result, std::size_t i, std::string_view fileName,
                       Language lang) {
  std::string text(fileName);
  text += say(lang, ", line ", ",第 ");
  text += lineNumber(result.lines[i]);
  if (lang != Language::en) text += " 行";
  // The bound also covers a run that keeps no labels, where the list is empty although the study
  // exists.
  if (i < result.labels.size() && !result.labels[i].empty()) {
    text += " (" + std::string(result.labels[i]) + ")";
  }
  return text;
}

// A study that no model can weight: a sampling variance of 0 (an inverse-
// variance weight would be infinite). The reference package stops there too
// for the common-effect model; the message names the study to fix.
std::optional<Outcome> unweightable(std::span<const double> vi, const Result& result,
                                    std::string_view fileName, Language lang) {
  // Names the first study whose variance is not above 0. Index i is looked up in `result`, so `vi`
  // must line up with its lines and labels: this has to run after dropIncomputable, not before.
  // The Mantel-Haenszel and Peto branches do not call it, as they fit from the counts.
  for (std::size_t i = 0; i < vi.size(); ++i) {
    if (vi[i] > 0) continue;
    return failure(1, studyPlace(result, i, fileName, lang) +
                          say(lang,
                              ": its sampling variance is 0; every study needs a variance "
                              "above 0 to be weighted",
                              ": 抽樣變異數為 0;每篇研究的變異數都須大於 0 才能加權"));
  }
  return std::nullopt;
}

// The words of a model that could not be fitted.
std::string fitFailure(meta::FitStatus status, std::string_view fileName, Language lang) {
  // The default branch speaks of overflow because runWith passes invalidData when a fit claims
  // success but its estimate is not finite.
  std::string text(fileName);
  switch (status) {
    case meta::FitStatus::notConverged:
      text += say(lang,
                  ": the estimate of tau^2 did not converge; a non-iterative estimator "
                  "(--method DL or HE) always gives one",
                  ": tau^2 的估計未收斂;非迭代的估計法 (--method DL 或 HE) 必有結果");
      break;
    case meta::FitStatus::tooFewStudies:
      text += say(lang, ": too few studies for the model", ": 研究篇數不足以配適模型");
      break;
    default:
      text += say(lang,
                  ": the model cannot be fitted: the effect sizes or their variances are too "
                  "large to compute with (a sum of them overflows); check their cells",
                  ": 無法配適模型: 效果量或其變異數過大,加總時溢位;請檢查其數值");
      break;
  }
  return text;
}

}  // namespace

std::string omittedReason(const OmittedRow& row) {
  // Tested first because such a row has no headers listed: its cells were filled in, and the list
  // would come out empty.
  if (row.incomputable) return "no effect size from these cells";
  std::string text = "empty cells: ";
  for (std::size_t i = 0; i < row.headers.size(); ++i) {
    if (i) text += ", ";
    text += row.headers[i];
  }
  return text;
}

namespace {

// The run once the options are checked: `readTable` reads the table with
// the read options they give.
Outcome runWith(const std::function<sheet::ReadResult(const sheet::ReadOptions&)>& readTable,
                std::string_view fileName, const Options& options, const OutputSink::Write& write) {
  // Calls readTable at most once, and two of the entry points rely on that: their callbacks move
  // their data away, so a second call would find nothing. Wrong options end with status 2; trouble
  // with the file's contents ends with status 1.
  const Language lang = options.lang;
  const auto usage = [&](std::string text) { return failure(2, std::move(text)); };

  // The options first: nothing is read on a usage error.
  std::optional<Measure> measure;
  // An empty option leaves `measure` unset, and the columns found in the file decide it further
  // down.
  if (!options.measure.empty()) {
    measure = meta::parseMeasure(options.measure);
    if (!measure) {
      return usage(std::string(say(lang, "unknown measure ", "無法辨認的效果量 ")) +
                   quoted(options.measure) + say(lang, "; the measures are: ", ";可用的有: ") +
                   measureList());
    }
  }
  const std::optional<Method> method = meta::parseMethod(options.method);
  if (!method) {
    return usage(std::string(say(lang, "unknown method ", "無法辨認的模型 ")) +
                 quoted(options.method) + say(lang, "; the methods are: ", ";可用的有: ") +
                 methodList());
  }
  // Put as a negated condition so that a NaN is refused as well; "level <= 0 || level >= 100"
  // would let it through.
  if (!(options.level > 0 && options.level < 100)) {
    return usage(std::string(say(lang, "--level is a percent between 0 and 100",
                                 "--level 應是介於 0 與 100 之間的百分比")));
  }
  if (options.format != "text" && options.format != "json" && options.format != "csv" &&
      options.format != "html" && options.format != "svg") {
    return usage(std::string(say(lang, "--format is text, json, csv, html or svg, not ",
                                 "--format 應是 text、json、csv、html 或 svg,而非 ")) +
                 quoted(options.format));
  }
  if (options.table != "studies" && options.table != "model" && !isQuestionTable(options.table)) {
    return usage(std::string(say(lang,
                                 "--table is studies, model, subgroups, coefficients, "
                                 "leave_one_out, influence or cumulative, not ",
                                 "--table 應是 studies、model、subgroups、coefficients、"
                                 "leave_one_out、influence 或 cumulative,而非 ")) +
                 quoted(options.table));
  }
  if (!options.figure.empty() && options.figure != "forest" && options.figure != "funnel" &&
      options.figure != "bubble" && options.figure != "subgroups") {
    return usage(std::string(say(lang, "--figure is forest, funnel, bubble or subgroups, not ",
                                 "--figure 應是 forest、funnel、bubble 或 subgroups,而非 ")) +
                 quoted(options.figure));
  }
  // The method must be known by now, since the problem depends on it; an empty text means there is
  // none.
  if (std::string problem = questionUsage(options, *method); !problem.empty()) {
    return usage(std::move(problem));
  }
  sheet::ReadOptions readOptions;
  if (!parseCharOption(options.delimiter, true, &readOptions.delimiter)) {
    return usage(std::string(say(lang, "--delimiter is , ; | or tab, not ",
                                 "--delimiter 應是 , ; | 或 tab,而非 ")) +
                 quoted(options.delimiter));
  }
  if (!parseCharOption(options.decimal, false, &readOptions.decimal)) {
    return usage(std::string(say(lang, "--decimal is . or , not ", "--decimal 應是 . 或 , 而非 ")) +
                 quoted(options.decimal));
  }
  readOptions.sheet = options.sheet;
  // Catches a measure given by the user before anything is read. One derived from the columns is
  // not known yet and gets the same test after defaultMeasure.
  if (*method == Method::MH && measure && *measure != Measure::OR && *measure != Measure::RR &&
      *measure != Measure::RD) {
    return usage(std::string(say(lang, "--method MH takes --measure OR, RR or RD",
                                 "--method MH 只用於 --measure OR、RR 或 RD")));
  }
  // OR is accepted as another way to ask for Peto's odds ratio and is replaced. Setting the
  // measure here also keeps defaultMeasure from being asked, which could not return PETO.
  if (*method == Method::PETO) {
    if (measure && *measure != Measure::PETO && *measure != Measure::OR) {
      return usage(std::string(
          say(lang, "--method PETO takes --measure PETO", "--method PETO 只用於 --measure PETO")));
    }
    measure = Measure::PETO;
  }

  // The table.
  sheet::ReadResult read = readTable(readOptions);
  if (!read.ok()) return failure(1, readErrorMessage(read.error, fileName, options.sheet, lang));
  const sheet::Table& table = read.table;
  // Taken from the table and not from the option, which may be empty; cells must be parsed with
  // the mark the table was read with.
  const char decimal = table.decimal();
  if (table.columnCount() == 0) {
    return failure(1, std::string(fileName) + say(lang, ": the file is empty", ": 檔案是空的"));
  }

  // The roles.
  std::vector<std::string_view> headers;
  // Kept in column order, one entry per column, so that an index into `headers` is also a column
  // number of the table.
  for (std::size_t c = 0; c < table.columnCount(); ++c) headers.push_back(table.header(c));
  RoleDetection detection = detectRoles(headers, options.columns, options.label);
  // A malformed option or an unknown role is wrong whatever the file, so it counts as a usage
  // error. A header that is missing depends on the file and gives status 1.
  switch (detection.problem) {
    case RoleDetection::Problem::none:
      break;
    case RoleDetection::Problem::badColumnsOption:
      return usage(std::string(say(lang, "--columns takes ROLE=HEADER,..., not ",
                                   "--columns 的格式是 ROLE=HEADER,...,而非 ")) +
                   quoted(detection.text));
    case RoleDetection::Problem::unknownRole: {
      std::string roles;
      for (std::size_t r = 0; r < kRoleCount; ++r) {
        if (r) roles += ", ";
        roles += roleName(static_cast<Role>(r));
      }
      return usage(std::string(say(lang, "--columns names no role ", "--columns 中沒有這個角色 ")) +
                   quoted(detection.text) + say(lang, "; the roles are: ", ";角色有: ") + roles);
    }
    case RoleDetection::Problem::headerMissing:
      return failure(1, std::string(fileName) + say(lang, ": no column headed ", ": 沒有標題為 ") +
                            quoted(detection.text) +
                            say(lang, "; the headers are: ", " 的欄;標題有: ") + headerList(table));
  }
  const RoleColumns& roles = detection.roles;
  const ColumnsFound questionColumns = findQuestionColumns(table, options, fileName);
  if (questionColumns.exitStatus != 0) {
    return failure(questionColumns.exitStatus, questionColumns.message);
  }
  // A column used by its header must be the only one of that header.
  {
    // Gathers columns found by guessing as well as those named in options. Both are looked up by
    // header and resolve to the leftmost match, so without this check a second column of the same
    // name would be ignored unnoticed. Duplicate headers among unused columns do no harm and are
    // let through.
    std::vector<std::size_t> used;
    for (const auto& column : roles.column) {
      if (column) used.push_back(*column);
    }
    const QuestionColumns& named = questionColumns.columns;
    for (const auto& column : {named.by, named.sortBy}) {
      if (column) used.push_back(*column);
    }
    used.insert(used.end(), named.moderators.begin(), named.moderators.end());
    used.insert(used.end(), named.show.begin(), named.show.end());
    for (const std::size_t column : used) {
      const std::optional<std::size_t> twin = sameHeaderAs(headers, column);
      if (!twin) continue;
      // Turned into numbers counted from 1, smaller first: indexes 5 and 2 are reported as columns
      // 3 and 6.
      const std::size_t first = std::min(column, *twin) + 1, second = std::max(column, *twin) + 1;
      return failure(
          1, std::string(fileName) + say(lang, ": two columns are headed ", ": 有兩欄的標題都是 ") +
                 quoted(headers[column]) + say(lang, " (columns ", " (第 ") +
                 std::to_string(first) + say(lang, " and ", " 與第 ") + std::to_string(second) +
                 say(lang, "): which one is meant is unclear; rename one",
                     " 欄),不知該用哪一欄;請改名其中一欄"));
    }
  }
  // Cells the questions cannot do without. A row lacking one is left out of the main model too, so
  // that every part of the output is about the same studies.
  const std::vector<std::size_t> requiredColumns = questionColumns.columns.required();
  std::vector<std::size_t> studyRows;  // the table row of each study analysed
  studyRows.reserve(table.rowCount());
  // Comes after the method's own rules, so a measure fixed by the user or by PETO is not replaced
  // by a guess.
  if (!measure) measure = defaultMeasure(roles);
  if (!measure) {
    return failure(1, std::string(fileName) +
                          say(lang, ": the columns of no kind of data were found; needed: ",
                              ": 找不到任何一種資料所需的欄;需要: ") +
                          "ai, bi, ci, di | ai, n1i, ci, n2i | m1i, sd1i, n1i, m2i, sd2i, n2i | "
                          "ri, ni | xi, ni | x1i, t1i, x2i, t2i | yi, vi | yi, sei" +
                          say(lang, "; the headers are: ", ";標題有: ") + headerList(table));
  }
  if (*method == Method::MH && *measure != Measure::OR && *measure != Measure::RR &&
      *measure != Measure::RD) {
    return usage(std::string(say(lang, "--method MH takes --measure OR, RR or RD",
                                 "--method MH 只用於 --measure OR、RR 或 RD")));
  }
  // From here on the set's order rules: values[i], columns[i] and set->roles[i] belong together,
  // and the checks on totals use fixed positions in it. All its roles have columns, so roles.of
  // can be used on them without asking roles.has.
  const std::optional<RoleSet> set = completeSet(*measure, roles);
  if (!set) {
    return failure(1, std::string(fileName) + say(lang, ": measure ", ": 效果量 ") +
                          std::string(meta::name(*measure)) +
                          say(lang, " needs the columns ", " 需要的欄: ") +
                          describeSets(roleSetsOf(*measure)) +
                          say(lang, "; the headers are: ", ";標題有: ") + headerList(table));
  }
  if (table.rowCount() == 0) {
    return failure(1, std::string(fileName) + say(lang, ": the header line alone, no studies",
                                                  ": 只有標題列,沒有研究"));
  }

  // The studies: each row's needed cells, or the row left out.
  Result result;
  result.measure = *measure;
  result.method = *method;
  result.level = options.level;
  result.lang = lang;
  result.fileName = std::string(fileName);
  std::optional<std::size_t> labelColumn;
  // Three cases: a label column that was named or recognised, one guessed from the cells, or none
  // at all. An explicit "study=" forbids the guess.
  if (roles.has(Role::study)) {
    labelColumn = roles.of(Role::study);
  } else if (!detection.noLabel) {
    labelColumn = firstTextColumn(table, roles, decimal);
  }
  // The size alone would not do, as the rate set and the plain 2x2 set also have four roles; n1i
  // in second place is found in this set only.
  const bool binaryTotals =
      set->roles.size() == 4 && set->roles[1] == Role::n1i;  // ai, n1i, ci, n2i
  meta::StudyData data;
  // Pointers to the vectors inside `data`, so the loop can store a row without a switch on the
  // role for each cell.
  std::vector<std::vector<double>*> columns;
  for (const Role role : set->roles) {
    std::vector<double>* column = columnOf(data, role);
    column->reserve(table.rowCount());
    columns.push_back(column);
  }
  if (binaryTotals) {
    // These two are not read from the file in this case; the loop derives them from the totals.
    data.bi.reserve(table.rowCount());
    data.di.reserve(table.rowCount());
  }
  // The model table needs no labels: none are kept for it.
  const bool modelOnly = options.format == "csv" && options.table == "model";
  if (!modelOnly) result.labels.reserve(table.rowCount());
  result.lines.reserve(table.rowCount());
  if (!labelColumn && !modelOnly) result.generatedLabels.reserve(table.rowCount());
  // Reused from row to row. A missing cell leaves the previous row's number in its place, so the
  // values may be used only after the test that skips rows with missing cells.
  std::vector<double> values(set->roles.size());
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    const auto line = static_cast<std::uint32_t>(table.line(row));
    OmittedRow omitted;
    for (std::size_t i = 0; i < set->roles.size(); ++i) {
      const Role role = set->roles[i];
      const std::size_t column = roles.of(role);
      const std::string_view cell = table.cell(row, column);
      if (sheet::isMissing(cell)) {
        omitted.headers.push_back(missingCell(table.header(column), cell));
        // Goes on to the next cell, so that the row is listed with all its empty headers and not
        // just the first. A cell that is wrong rather than missing still ends the run, even in a
        // row that would be left out.
        continue;
      }
      const std::optional<double> value = sheet::parseNumber(cell, decimal);
      // Builds the place of the cell only when a message needs it; the ordinary path through the
      // loop pays nothing for the text.
      const auto where = [&] {
        return std::string(fileName) + say(lang, ", line ", ",第 ") + lineNumber(line) +
               say(lang, ", column ", " 行,欄 ") + quoted(table.header(column)) + ": " +
               quoted(cell) + " ";
      };
      if (!value) {
        // A number in the other decimal mark: the run names the option that reads it.
        const char other = decimal == ',' ? '.' : ',';
        // Stays empty unless the cell contains the other mark and parses with it. "0,35" in a
        // table read with '.' thus gets the advice to use --decimal with a comma, while a word
        // containing a comma does not.
        std::string hint;
        if (cell.find(other) != std::string_view::npos && sheet::parseNumber(cell, other)) {
          hint = lang == Language::en
                     ? std::string(" (the decimal mark was taken as \"") + decimal +
                           "\"; --decimal " + other + " reads \"" + other + "\")"
                     : std::string(" (小數點視為 \"") + decimal + "\";--decimal " + other +
                           " 則以 \"" + other + "\" 為小數點)";
        }
        // Digits with an exponent that no double holds (1e400): a number, too large.
        const bool tooLarge = (cell.find_first_of("eE") != std::string_view::npos) &&
                              cell.find_first_not_of(std::string("+-0123456789eE") + decimal) ==
                                  std::string_view::npos &&
                              cell.find_first_of("0123456789") < cell.find_first_of("eE");
        // Besides consisting of number characters, the cell must have a digit before its exponent:
        // "1e400" qualifies, with the digit at 0 and the e at 1, while "e5" does not and is
        // reported as not a number.
        if (tooLarge) {
          return failure(1, where() + std::string(say(lang,
                                                      "is too large a number (beyond the "
                                                      "largest double, about 1.8e308)",
                                                      "數值過大 (超過雙精度浮點數的上限,約 "
                                                      "1.8e308)")));
        }
        return failure(1, where() + std::string(say(lang, "is not a number", "不是數字")) + hint);
      }
      const Range range = rangeOf(role, *measure);
      if (!inRange(range, *value)) {
        return failure(1, where() + std::string(say(lang, "is out of range (", "超出範圍 (")) +
                              rangeWords(range, lang) + ")");
      }
      // Squared after the range check, because a negative standard error would look valid once
      // squared. A cell of 0.2 is stored as the variance 0.04.
      values[i] = role == Role::sei ? *value * *value : *value;
    }
    for (const std::size_t column : requiredColumns) {
      // A column can serve both the effect and a question, for instance as a moderator. It was
      // then examined in the loop above, and listing it again would name its header twice.
      bool listed = false;
      for (const Role role : set->roles) listed = listed || roles.of(role) == column;
      const std::string_view cell = table.cell(row, column);
      if (sheet::isMissing(cell) && !listed)
        omitted.headers.push_back(missingCell(table.header(column), cell));
    }
    // A label marked as missing ("NA") names no study, as an empty one.
    std::string_view label = labelColumn ? table.cell(row, *labelColumn) : "";
    if (sheet::isMissing(label)) label = {};
    // Must come before anything is stored: skipping the row later would leave the parallel arrays
    // with different lengths.
    if (!omitted.headers.empty()) {
      omitted.line = line;
      omitted.label = std::string(label);
      result.omitted.push_back(std::move(omitted));
      continue;
    }
    // Events above the total.
    const auto above = [&](Role events, Role total, std::size_t eventsAt, std::size_t totalAt) {
      // An empty optional means the row is fine. Events equal to the total are allowed, which
      // leaves 0 non-events. The two positions are places in the measure's set, and the roles
      // serve to name the columns in the message.
      if (values[eventsAt] <= values[totalAt]) return std::optional<Outcome>();
      return std::optional<Outcome>(failure(
          1, std::string(fileName) + say(lang, ", line ", ",第 ") + lineNumber(line) +
                 say(lang, ", column ", " 行,欄 ") + quoted(table.header(roles.of(events))) + ": " +
                 quoted(table.cell(row, roles.of(events))) +
                 std::string(say(lang, " is out of range (events above the total ",
                                 " 超出範圍 (事件數大於總數 ")) +
                 quoted(table.header(roles.of(total))) + ": " +
                 quoted(table.cell(row, roles.of(total))) + ")"));
    };
    // Only sets with a total need this. With ai, bi, ci, di the totals are sums of the counts and
    // cannot be smaller than them.
    if (binaryTotals) {
      if (auto bad = above(Role::ai, Role::n1i, 0, 1)) return *bad;
      if (auto bad = above(Role::ci, Role::n2i, 2, 3)) return *bad;
    }
    if (*measure == Measure::PLO || *measure == Measure::PR) {
      if (auto bad = above(Role::xi, Role::ni, 0, 1)) return *bad;
    }
    // The row has passed every check by now, so its values go into all columns at once and they
    // stay equally long.
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i]->push_back(values[i]);
    if (binaryTotals) {
      // The set holds ai, n1i, ci, n2i in that order: 12 events among 50 give a bi of 38. The
      // check above ensures that neither difference is negative.
      data.bi.push_back(values[1] - values[0]);
      data.di.push_back(values[3] - values[2]);
    }
    if (modelOnly) {
      // No label.
    } else if (labelColumn && !label.empty()) {
      result.labels.push_back(label);
    } else {
      result.generatedLabels.push_back(std::string(say(lang, "Study ", "研究 ")) +
                                       std::to_string(row + 1));
      result.labels.push_back(result.generatedLabels.back());
    }
    result.lines.push_back(line);
    // Links study i to its table row. The row number differs from i as soon as one row is left
    // out, and the questions and the --show columns need it to find their cells.
    studyRows.push_back(row);
  }
  result.studyCount = result.lines.size();
  if (result.studyCount == 0) {
    return noStudyLeft(result, fileName, lang);
  }
  // The effect sizes and the model.
  meta::FitOptions fitOptions;
  fitOptions.method = *method;
  fitOptions.knappHartung = options.knappHartung;
  fitOptions.level = options.level;
  // Four ways to a fit. Mantel-Haenszel and Peto work on the counts themselves, so no effect size
  // is computed here and no study is dropped as incomputable. GEN already has its yi and vi in the
  // file. The other measures go through escalc first.
  if (*method == Method::MH) {
    result.fit = meta::fitMantelHaenszel(data, *measure, fitOptions);
  } else if (*method == Method::PETO) {
    result.fit = meta::fitPeto(data, fitOptions);
  } else if (*measure == Measure::GEN) {
    if (auto bad = unweightable(data.vi, result, fileName, lang)) return std::move(*bad);
    result.fit = meta::fitModel(data.yi, data.vi, nullptr, fitOptions);
  } else {
    meta::Effects effects = meta::escalc(*measure, data);
    // The cells are no longer needed once the effect sizes exist; releasing them here keeps both
    // from being in memory during the fit.
    data = meta::StudyData{};
    // The order of these steps matters: dropping studies may leave none, which has a message of
    // its own, and unweightable needs the compacted arrays to name the right study.
    dropIncomputable(effects, result, studyRows, lang);
    if (result.studyCount == 0) return noStudyLeft(result, fileName, lang);
    if (auto bad = unweightable(effects.vi, result, fileName, lang)) return std::move(*bad);
    result.fit = meta::fitModel(effects.yi, effects.vi, nullptr, fitOptions);
  }
  data = meta::StudyData{};  // the fit holds what later questions need
  // A fit whose sums overflowed has no estimate: no model, not a number made up.
  const bool overflowed =
      result.fit.ok() && (result.fit.beta.size() == 0 || !std::isfinite(result.fit.beta[0]) ||
                          !std::isfinite(result.fit.se[0]));
  if (!result.fit.ok() || overflowed) {
    return failure(1, fitFailure(overflowed ? meta::FitStatus::invalidData : result.fit.status,
                                 fileName, lang));
  }
  result.prediction = meta::predict(result.fit);
  // One study shows no variation between studies, so there is nothing to give an interval for, and
  // the default value stays in place.
  result.hasHeterogeneity = result.k() >= 2;
  if (result.hasHeterogeneity) result.heterogeneity = meta::confint(result.fit);
  for (const std::size_t column : questionColumns.columns.show) {
    result.shownHeaders.emplace_back(table.header(column));
  }
  if (!result.shownHeaders.empty()) {
    // Laid out study by study: the cell of study i in shown column j is at i * shownHeaders.size()
    // + j. With two columns, the second cell of study 3 is at 7, both counted from 0.
    result.shownCells.reserve(studyRows.size() * result.shownHeaders.size());
    for (const std::size_t row : studyRows) {
      for (const std::size_t column : questionColumns.columns.show) {
        result.shownCells.push_back(table.cell(row, column));
      }
    }
  }
  // The rows must be those left after dropIncomputable, since groups and moderators are matched to
  // the studies of the fit by position.
  QuestionsAsked asked =
      askQuestions(table, studyRows, questionColumns.columns, options, result.fit, fileName);
  if (asked.exitStatus != 0) return failure(asked.exitStatus, asked.message);
  result.questions = std::move(asked.questions);
  // An SVG consists of the chosen figure alone, so one that cannot be drawn is an error, raised
  // before any output is begun.
  if (options.format == "svg" && !options.figure.empty()) {
    if (std::string missing = missingFigure(result, options.figure); !missing.empty()) {
      return failure(1, std::string(fileName) + ": " + missing);
    }
  }

  Outcome outcome;
  // Without a write function the text collects in the sink and is moved into the outcome at the
  // end.
  OutputSink sink = write ? OutputSink(write) : OutputSink();
  // The order of the branches matters for CSV: the model and question tables are picked out first,
  // and the later plain "csv" test then stands for the studies table. The last branch can only be
  // text, because other formats were refused at the start.
  if (options.format == "json") {
    writeJson(result, sink);
  } else if (options.format == "csv" && options.table == "model") {
    sink.text() = writeModelCsv(result);
  } else if (options.format == "csv" && isQuestionTable(options.table)) {
    writeQuestionCsv(result, options.table, sink);
  } else if (options.format == "html") {
    sink.text() = writeHtml(result, options);
  } else if (options.format == "svg") {
    sink.text() = writeSvg(result, options);
  } else if (options.format == "csv") {
    writeStudiesCsv(result, sink);
  } else {
    writeText(result, sink);
  }
  // Must be asked before the outcome is filled: output that could not be written makes the run a
  // failure, and it returns at once without the notes on omitted rows.
  if (!sink.finish()) {
    outcome.exitStatus = 1;
    outcome.writeFailed = true;
    return outcome;
  }
  if (!write) outcome.output = std::move(sink.whole());
  if (options.format != "text") {
    for (const OmittedRow& row : result.omitted) {
      outcome.messages.push_back(omittedMessage(row, fileName, lang));
    }
  }
  // The Mantel-Haenszel and Peto's methods have the z test alone (as in the
  // reference package): a --knapp-hartung asked for is said to be passed over.
  if (options.knappHartung && (*method == Method::MH || *method == Method::PETO)) {
    const bool mh = *method == Method::MH;
    outcome.messages.push_back(lang == Language::en
                                   ? std::string("--knapp-hartung does not apply to ") +
                                         (mh ? "the Mantel-Haenszel method" : "Peto's method") +
                                         ", which has the z test only: the z test is used"
                                   : std::string("--knapp-hartung 不適用於") +
                                         (mh ? " Mantel-Haenszel 法" : " Peto 法") +
                                         ",此法只有 z 檢定: 使用 z 檢定");
  }
  return outcome;
}

}  // namespace

// Reads from the caller's bytes, which must stay valid until the call returns.
Outcome run(std::string_view bytes, std::string_view fileName, const Options& options,
            const OutputSink::Write& write) {
  return runWith(
      [&](const sheet::ReadOptions& readOptions) {
        return sheet::readTable(bytes, fileName, readOptions);
      },
      fileName, options, write);
}

// For a caller that can give its bytes away: they are moved into the reader when the callback
// runs, which spares a copy of a large file. After a usage error they have not been moved at all.
Outcome runOwned(std::string bytes, std::string_view fileName, const Options& options,
                 const OutputSink::Write& write) {
  return runWith(
      [&](const sheet::ReadOptions& readOptions) {
        return sheet::readTableInPlace(std::move(bytes), fileName, readOptions);
      },
      fileName, options, write);
}

// The table has already been read, so the delimiter, decimal and sheet options are still checked
// but have no effect on it. A result that holds a read error is reported just as if the reading
// had happened here.
Outcome runOnTable(sheet::ReadResult table, std::string_view fileName, const Options& options,
                   const OutputSink::Write& write) {
  return runWith([&](const sheet::ReadOptions&) { return std::move(table); }, fileName, options,
                 write);
}

}  // namespace analyze
