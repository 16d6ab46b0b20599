/*
 * Checks the questions asked on the command line and computes their answers. The work has three
 * stages: questionUsage tests the options against each other, findQuestionColumns turns column
 * names into indices, and askQuestions uses those indices with the chosen rows and the fitted
 * model. The first returns a message that is empty when all is well. The other two return an exit
 * status with a message, and a nonzero status means the rest of what they return should not be
 * used. The rows given to askQuestions must be in the same order as the studies of the fit, since
 * row i is paired with study i.
 */
#include "analyze/questions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analyze/words.h"
#include "sheet/number.h"

namespace analyze {
namespace {

// The names of a comma-separated option, trimmed, empty ones dropped.
std::vector<std::string> names(std::string_view list) {
  // " year, ,dose" gives "year" and "dose". Spaces inside a name are kept, and the blanks trimmed
  // are spaces, not tabs.
  std::vector<std::string> out;
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    // Without a comma, find gives npos and substr takes all that is left. That name is then the
    // last, and the loop breaks.
    std::string_view name = list.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) out.emplace_back(name);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

std::string wordList(const std::vector<std::string>& words, Language lang) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The last word is joined by "and", those before it by commas: "a", "b" and "c". A single word
    // gets neither.
    if (i) text += i + 1 == words.size() ? say(lang, " and ", " 與 ") : ", ";
    text += quoted(words[i]);
  }
  return text;
}

}  // namespace

// Adds the quotes and nothing else: quotes inside the text are not escaped. It is meant for
// messages, while the JSON writer has its own string functions.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

std::string headerList(const sheet::Table& table) {
  std::string text;
  for (std::size_t c = 0; c < table.columnCount(); ++c) {
    if (c) text += ", ";
    text += table.header(c);
  }
  return text.empty() ? "-" : text;
}

// The columns for --by and --moderators, each listed once. Sorting comes first because unique
// removes neighbouring duplicates alone: moderators {4, 2} with by = 2 give {2, 4}. The --show and
// --sort-by columns are not included; a study with a missing sort value is placed last instead.
std::vector<std::size_t> QuestionColumns::required() const {
  std::vector<std::size_t> out = moderators;
  if (by) out.push_back(*by);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// questionUsage uses this too, so a table name added here is also refused with MH and PETO.
bool isQuestionTable(std::string_view table) {
  return table == "subgroups" || table == "coefficients" || table == "leave_one_out" ||
         table == "influence" || table == "cumulative";
}

// Returns the first objection found, or an empty text when there is none. No table is needed for
// these tests.
std::string questionUsage(const Options& options, meta::Method method) {
  const Language lang = options.lang;
  const bool figure = options.format == "html" || options.format == "svg";
  // The figures use --sort-by without a cumulative analysis, so html and svg are let through.
  if (!options.sortBy.empty() && !options.cumulative && options.table != "cumulative" && !figure) {
    return say(lang, "--sort-by orders the cumulative analysis: give --cumulative too",
               "--sort-by 是累積分析的順序:請一併指定 --cumulative");
  }
  if (options.table == "subgroups" && options.by.empty()) {
    return say(lang, "--table subgroups needs --by COLUMN", "--table subgroups 需要 --by 欄");
  }
  if (options.table == "coefficients" && options.moderators.empty()) {
    return say(lang, "--table coefficients needs --moderators COLUMN,...",
               "--table coefficients 需要 --moderators 欄,...");
  }
  // Asking for a table counts as asking its question, so --table influence is refused here even
  // without --influence.
  if (method == meta::Method::MH || method == meta::Method::PETO) {
    const bool asked = !options.by.empty() || !options.moderators.empty() || options.leaveOneOut ||
                       options.influence || options.cumulative || isQuestionTable(options.table);
    if (asked) {
      return say(lang,
                 "--by, --moderators, --leave-one-out, --influence and --cumulative refit the "
                 "inverse-variance model: use another --method than MH or PETO",
                 "--by、--moderators、--leave-one-out、--influence 與 --cumulative "
                 "需重新配適倒數變異數模型:請用 MH 或 PETO 以外的 --method");
    }
  }
  return "";
}

ColumnsFound findQuestionColumns(const sheet::Table& table, const Options& options,
                                 std::string_view fileName) {
  ColumnsFound found;
  const Language lang = options.lang;
  // Just the first failure is kept. Later lookups still run but leave the message alone, so the
  // order of the calls below (by, moderators, show, sort-by) decides which missing column is
  // reported.
  const auto find = [&](std::string_view option,
                        const std::string& name) -> std::optional<std::size_t> {
    std::optional<std::size_t> column = table.findColumn(name);
    if (!column && found.exitStatus == 0) {
      found.exitStatus = 1;
      found.message =
          std::string(fileName) + ": " + std::string(option) +
          say(lang, " names no column: no column headed ", " 指定的欄不存在: 沒有標題為 ") +
          quoted(name) + say(lang, "; the headers are: ", " 的欄;標題有: ") + headerList(table);
    }
    return column;
  };
  if (!options.by.empty()) found.columns.by = find("--by", options.by);
  for (const std::string& name : names(options.moderators)) {
    std::optional<std::size_t> column = find("--moderators", name);
    if (column) found.columns.moderators.push_back(*column);
  }
  // The option was given but holds no name, as with ",". This is an error of usage and has status
  // 2, where a name that matches no column has status 1.
  if (!options.moderators.empty() && names(options.moderators).empty() && found.exitStatus == 0) {
    found.exitStatus = 2;
    found.message =
        say(lang, "--moderators takes COLUMN,COLUMN,...", "--moderators 的格式是 欄,欄,...");
  }
  for (const std::string& name : names(options.show)) {
    std::optional<std::size_t> column = find("--show", name);
    if (column) found.columns.show.push_back(*column);
  }
  // The figures also sort by the effect or the weight.
  const bool figureKey = (options.format == "html" || options.format == "svg") &&
                         (options.sortBy == "effect" || options.sortBy == "weight");
  // In a figure, "effect" and "weight" are sort keys, not headers. They are not looked up even if
  // a column bears that name, and sortBy stays empty.
  if (!options.sortBy.empty() && !figureKey) {
    found.columns.sortBy = find("--sort-by", options.sortBy);
  }
  return found;
}

QuestionsAsked askQuestions(const sheet::Table& table, std::span<const std::size_t> rows,
                            const QuestionColumns& columns, const Options& options,
                            const meta::Fit& fit, std::string_view fileName) {
  QuestionsAsked asked;
  Questions& questions = asked.questions;
  const Language lang = options.lang;
  const char decimal = table.decimal();
  const std::size_t k = rows.size();
  // Subgroups and the regression pair the cells of row i with study i of the fit. They are
  // computed just when the model can be refitted and holds as many studies as there are rows;
  // otherwise their sections stay empty.
  const bool modelOfItsOwn = meta::refittable(fit) && fit.k == k;

  if (columns.by && modelOfItsOwn) {
    SubgroupSection section;
    section.column = std::string(table.header(*columns.by));
    std::vector<std::string_view> texts(k);
    for (std::size_t i = 0; i < k; ++i) texts[i] = table.cell(rows[i], *columns.by);
    // The levels are the distinct cell texts in byte order, so "10" comes before "2", and "Asia"
    // and "asia" are two groups.
    std::vector<std::string_view> levels(texts);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::vector<std::size_t> group(k);
    for (std::size_t i = 0; i < k; ++i) {
      // Each text is among the levels, so lower_bound finds its exact place. Cells "b", "a", "b"
      // give levels {"a", "b"} and groups {1, 0, 1}.
      group[i] = static_cast<std::size_t>(std::lower_bound(levels.begin(), levels.end(), texts[i]) -
                                          levels.begin());
    }
    section.levels.assign(levels.begin(), levels.end());
    section.result = meta::subgroups(fit, group, levels.size());
    // Moved after meta::subgroups has read it; the other way round, the groups would be gone.
    section.group = std::move(group);
    questions.subgroups = std::move(section);
  }

  if (!columns.moderators.empty() && modelOfItsOwn) {
    RegressionSection section;
    std::vector<meta::Moderator> moderators;
    for (std::size_t column : columns.moderators) {
      meta::Moderator moderator;
      moderator.name = std::string(table.header(column));
      section.moderators.push_back(moderator.name);
      // Numeric when at least half the cells are numbers; then every cell must be one.
      std::size_t numbers = 0;
      for (std::size_t i = 0; i < k; ++i) {
        numbers += sheet::parseNumber(table.cell(rows[i], column), decimal).has_value();
      }
      // Doubling the count avoids the rounding of k / 2: of 5 cells, 3 numbers make the moderator
      // numeric and 2 do not. One mistyped cell in a numeric column is thus reported below,
      // instead of turning the whole column into categories.
      moderator.numeric = 2 * numbers >= k;
      for (std::size_t i = 0; i < k; ++i) {
        const std::string_view cell = table.cell(rows[i], column);
        if (!moderator.numeric) {
          moderator.texts.push_back(cell);
          continue;
        }
        const std::optional<double> value = sheet::parseNumber(cell, decimal);
        // A cell that parses to a value that is not finite is refused as well, since it could not
        // enter the design.
        if (!value || !std::isfinite(*value)) {
          asked.exitStatus = 1;
          asked.message =
              std::string(fileName) + say(lang, ", line ", ",第 ") +
              std::to_string(table.line(rows[i])) + say(lang, ", column ", " 行,欄 ") +
              quoted(moderator.name) + ": " + quoted(cell) +
              say(lang,
                  " is not a number, in a moderator whose other cells are numbers "
                  "(correct the cell, or leave it empty to leave the study out)",
                  " 不是數字,而此調節變項的其他儲存格都是數字 (請更正,或留空以排除此研究)");
          // The subgroups may already be filled in at this point, so the exit status has to be
          // read before the questions.
          return asked;
        }
        moderator.numbers.push_back(*value);
      }
      moderators.push_back(std::move(moderator));
    }
    section.design = meta::buildDesign(moderators, k);
    // Tested before the rank, because a design with more columns than rows cannot have full rank
    // and the message would then blame a moderator. With 5 studies, 6 coefficients stop here,
    // while 5 go on to the checks below.
    if (section.design.terms.size() > k) {
      asked.exitStatus = 1;
      asked.message = std::string(fileName) +
                      say(lang, ": the meta-regression has ", ": 統合迴歸有 ") +
                      std::to_string(section.design.terms.size()) +
                      say(lang, " coefficients and only ", " 個係數,卻只有 ") + std::to_string(k) +
                      say(lang, " studies", " 篇研究");
      return asked;
    }
    if (section.design.status == meta::DesignStatus::rankDeficient) {
      asked.exitStatus = 1;
      const std::vector<std::string>& redundant = section.design.redundantModerators;
      const bool several = redundant.size() > 1;
      asked.message =
          std::string(fileName) +
          (lang == Language::en
               ? std::string(": the meta-regression cannot be estimated: the moderator") +
                     (several ? "s " : " ") + wordList(redundant, lang) +
                     (several ? " add" : " adds") +
                     " nothing to the intercept and the moderators before (constant among the "
                     "studies, or a combination of other columns); leave " +
                     (several ? "them" : "it") + " out of --moderators"
               : std::string(": 無法估計統合迴歸: 調節變項 ") + wordList(redundant, lang) +
                     " 對截距與前面的調節變項沒有增加任何資訊 (在各研究間為常數,"
                     "或是其他欄的組合);請將其自 --moderators 中移除");
      return asked;
    }
    // Catches the remaining status values, after rank deficiency has had its own message.
    if (section.design.status != meta::DesignStatus::ok) {
      asked.exitStatus = 1;
      asked.message = std::string(fileName) +
                      say(lang, ": a moderator is not a finite number", ": 調節變項有非有限的數值");
      return asked;
    }
    // Uses the effects, variances and options of the main fit, so the two models differ in their
    // design and not in their settings.
    section.fit = meta::fitModel(fit.yi, fit.vi, &section.design.X, true, fit.options);
    // As many studies as coefficients leave a random-effects model nothing to
    // estimate tau^2 from; moderators too large for their sums leave no
    // coefficient. Neither is a model to report.
    if (section.fit.status == meta::FitStatus::tooFewStudies) {
      asked.exitStatus = 1;
      asked.message = std::string(fileName) +
                      say(lang, ": the meta-regression has ", ": 統合迴歸有 ") +
                      std::to_string(section.design.terms.size()) +
                      say(lang, " coefficients and only ", " 個係數,卻只有 ") + std::to_string(k) +
                      say(lang,
                          " studies; a random-effects meta-regression needs more studies than "
                          "coefficients",
                          " 篇研究;隨機效果統合迴歸的研究篇數須多於係數個數");
      return asked;
    }
    // The size is compared first: an empty vector has no value that is not finite and would pass
    // the second test.
    const bool noCoefficients =
        section.fit.beta.size() != static_cast<Eigen::Index>(section.design.terms.size()) ||
        !section.fit.beta.allFinite();
    // The moderators' size is blamed just when their squares overflow: 1e200 squared is beyond the
    // largest double and becomes infinite. A fit without coefficients for another reason goes on
    // and is filled with NaN below.
    if (noCoefficients && !section.design.X.array().square().allFinite()) {
      asked.exitStatus = 1;
      asked.message = std::string(fileName) +
                      say(lang,
                          ": the meta-regression cannot be estimated: the moderators' values are "
                          "too large to compute with (a sum of them overflows); rescale them",
                          ": 無法估計統合迴歸: 調節變項的數值過大,加總時溢位;請改變其單位");
      return asked;
    }
    // A fit that failed (its iterations did not converge) has its
    // coefficients NaN, one per term, for the writers.
    const auto p = static_cast<Eigen::Index>(section.design.terms.size());
    for (Eigen::VectorXd* values : {&section.fit.beta, &section.fit.se, &section.fit.zval,
                                    &section.fit.pval, &section.fit.ci_lb, &section.fit.ci_ub}) {
      if (values->size() != p) *values = Eigen::VectorXd::Constant(p, std::nan(""));
    }
    questions.regression = std::move(section);
  }

  // Either the option or the CSV table asks the question. This and the influence diagnostics work
  // from the fit alone, without the table's cells, so modelOfItsOwn is not tested; their results
  // carry a status of their own.
  if (options.leaveOneOut || options.table == "leave_one_out") {
    questions.leaveOneOut = meta::leaveOneOut(fit);
  }
  if (options.influence || options.table == "influence") {
    questions.influence = meta::influence(fit);
  }
  if (columns.sortBy) {
    std::vector<std::size_t> order(k);
    // Starts from the file's order, which the stable sort keeps among equal values.
    std::iota(order.begin(), order.end(), std::size_t{0});
    {
      questions.sortBy = std::string(table.header(*columns.sortBy));
      // Numbers in increasing order when every cell with a value is one,
      // else texts in byte order; missing cells (empty, NA) last; ties in the
      // file's order.
      std::vector<std::optional<double>> numbers(k);
      bool numeric = true;
      for (std::size_t i = 0; i < k; ++i) {
        const std::string_view cell = table.cell(rows[i], *columns.sortBy);
        // A missing cell has no say in whether the column is numeric, and its number stays empty.
        if (sheet::isMissing(cell)) continue;
        numbers[i] = sheet::parseNumber(cell, decimal);
        // One cell that is not a number makes the whole column text, and later numbers cannot undo
        // that.
        numeric = numeric && numbers[i].has_value();
      }
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::string_view x = table.cell(rows[a], *columns.sortBy);
        const std::string_view y = table.cell(rows[b], *columns.sortBy);
        const bool xMissing = sheet::isMissing(x), yMissing = sheet::isMissing(y);
        // A study with a value goes before one without, and two without are equal. Returning true
        // for two missing cells would break the strict ordering that the sort requires.
        if (xMissing || yMissing) return !xMissing && yMissing;
        // The numbers can be read without a test here: missing cells were dealt with above, and
        // numeric means each other cell has one. Cells "10", "9", "NA", "2" give the order {3, 1,
        // 0, 2}. As texts, "10" would come before "2".
        return numeric ? *numbers[a] < *numbers[b] : x < y;
      });
    }
    questions.order = std::move(order);
  }
  if (options.cumulative || options.table == "cumulative") {
    // A copy, so that questions.order stays empty when no sort column was found and the file's
    // order is filled in just for this analysis.
    std::vector<std::size_t> order = questions.order;
    if (order.empty()) {
      order.resize(k);
      std::iota(order.begin(), order.end(), std::size_t{0});
    }
    questions.cumulative = meta::cumul(fit, order);
  }

  // The small-study tests are in the JSON and the text; no CSV table shows
  // them, so a CSV run (the model table above all) does not compute them.
  if (options.format != "csv") {
    // Egger's model gives trim-and-fill its side.
    questions.egger = meta::regtest(fit);
    questions.trimFill = meta::trimfill(fit, questions.egger);
    questions.rankTest = meta::ranktest(fit);
  }
  // Reached without an error, since each failing branch above has returned.
  return asked;
}

}  // namespace analyze
