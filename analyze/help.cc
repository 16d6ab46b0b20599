/*
 * Builds the help text of the command from constant tables, in English or Chinese. The tables of
 * measures and methods serve twice: helpText prints them with their descriptions, and measureList
 * and methodList join just their names, so an entry added to a table shows in both places.
 * helpText itself appends its sections to one string in the order they are read, picking the
 * wording piece by piece. Role names and the headers accepted for them come from analyze/roles.h
 * and are not written out again here. No state is kept between calls.
 */
#include "analyze/help.h"

#include <initializer_list>
#include <span>
#include <string_view>

#include "analyze/roles.h"
#include "analyze/words.h"

namespace analyze {
namespace {

// One line of a table: the name as typed on the command line, the same in both languages, and its
// description in each. The views point at string literals, which last as long as the program, so
// the tables can be constexpr and own nothing.
struct Entry {
  std::string_view name;
  std::string_view english;
  std::string_view chinese;
};

// The order here is the order of the help and of measureList(). The table is read just for its
// text, so an entry words a measure and does nothing to compute it; the notes on defaults are
// likewise plain words, to be kept in step by hand when a default changes.
constexpr Entry kMeasures[] = {
    {"OR", "log odds ratio (2x2 counts; the default for counts)",
     "對數勝算比 (2x2 次數;次數資料的預設)"},
    {"RR", "log risk ratio (2x2 counts)", "對數風險比 (2x2 次數)"},
    {"RD", "risk difference (2x2 counts)", "風險差 (2x2 次數)"},
    {"PETO", "log odds ratio by Peto's method (2x2 counts)", "Peto 法對數勝算比 (2x2 次數)"},
    {"MD", "raw mean difference (means)", "平均數差 (平均數)"},
    {"SMD", "standardized mean difference, Hedges' g (means; the default)",
     "標準化平均數差 Hedges' g (平均數;預設)"},
    {"ROM", "log ratio of means (means)", "平均數比的對數 (平均數)"},
    {"ZCOR", "Fisher's r-to-z transformed correlation (the default for correlations)",
     "Fisher z 轉換相關係數 (相關係數的預設)"},
    {"COR", "raw correlation", "相關係數"},
    {"PLO", "logit of a proportion (one group's events; the default)",
     "比例的 logit (單組事件;預設)"},
    {"PR", "raw proportion (one group's events)", "比例 (單組事件)"},
    {"IRR", "log incidence rate ratio (rates; the default)", "對數發生率比 (發生率;預設)"},
    {"GEN", "the given effect yi with vi or sei (the default for yi)",
     "已算好的效果量 yi 與 vi 或 sei (yi 的預設)"},
};

// The default named at REML restates the initial value of Options::method, so the two change
// together. PETO stands here as a method and in kMeasures as a measure, since the two options take
// their names separately.
constexpr Entry kMethods[] = {
    {"FE", "common (fixed) effect, inverse variance", "共同(固定)效果,倒數變異數加權"},
    {"DL", "random effects, DerSimonian-Laird", "隨機效果,DerSimonian-Laird"},
    {"REML", "random effects, restricted maximum likelihood (the default)",
     "隨機效果,限制最大概似 (預設)"},
    {"ML", "random effects, maximum likelihood", "隨機效果,最大概似"},
    {"PM", "random effects, Paule-Mandel", "隨機效果,Paule-Mandel"},
    {"HS", "random effects, Hunter-Schmidt", "隨機效果,Hunter-Schmidt"},
    {"SJ", "random effects, Sidik-Jonkman", "隨機效果,Sidik-Jonkman"},
    {"HE", "random effects, Hedges", "隨機效果,Hedges"},
    {"EB", "random effects, empirical Bayes", "隨機效果,經驗貝氏"},
    {"MH", "Mantel-Haenszel (OR, RR, RD)", "Mantel-Haenszel (OR、RR、RD)"},
    {"PETO", "Peto's method (PETO)", "Peto 法 (PETO)"},
};

// Empty text marks the first name, so the separator goes before each later one and none trails at
// the end. This needs the first entry's name not to be empty. An empty table gives an empty
// string.
std::string listOf(std::span<const Entry> entries) {
  std::string text;
  for (const Entry& entry : entries) {
    if (!text.empty()) text += ", ";
    text += entry.name;
  }
  return text;
}

void appendTable(std::string& text, std::span<const Entry> entries, Language language) {
  for (const Entry& entry : entries) {
    text += "  ";
    text += entry.name;
    // Pads the name to six characters: "OR" gets four spaces, "REML" two. A name of six or more
    // gets a single space; without that test the unsigned subtraction would wrap round to a huge
    // count for a name longer than six.
    text.append(entry.name.size() < 6 ? 6 - entry.name.size() : 1, ' ');
    text += say(language, entry.english, entry.chinese);
    text += '\n';
  }
}

// A heading and the roles listed under it. An initializer_list does not own its elements: they
// live as long as the array of groups initialised with them in helpText, so a group must not be
// returned or kept beyond that array.
struct RoleGroup {
  std::string_view english;
  std::string_view chinese;
  std::initializer_list<Role> roles;
};

}  // namespace

std::string measureList() { return listOf(kMeasures); }
std::string methodList() { return listOf(kMethods); }

// Every language but English takes the Chinese wording here. The two wordings of a piece stand
// side by side in one expression, so a change of content has to be made in both branches; the
// compiler cannot notice when one is left behind.
std::string helpText(Language language) {
  const bool en = language == Language::en;
  std::string text;
  text += en ? "Usage: zelvant analyze FILE [options]\n"
               "A meta-analysis of a spreadsheet (CSV, TSV, semicolon CSV with decimal commas, "
               "or .xlsx):\neffect sizes from the columns found by header, one model, its "
               "heterogeneity.\n\n"
             : "用法: zelvant analyze 檔案 [選項]\n"
               "整合分析一份試算表 (CSV、TSV、以分號分隔並以逗號為小數點的 CSV,或 .xlsx):\n"
               "依標題找到各欄,算出效果量,配適一個模型與其異質性。\n\n";
  text += en ? "Options:\n" : "選項:\n";
  // Each row is the option, its English and its Chinese description. A row with an empty option
  // carries on the description above it, and the two languages may break their sentence at
  // different words, so such a pair must stay together and in order: a row put between them would
  // cut the sentence in both languages.
  const std::string_view options[][3] = {
      {"--measure NAME", "effect size (below); default by the data found",
       "效果量 (見下);預設依資料而定"},
      {"--method NAME", "model (below); default REML", "模型 (見下);預設 REML"},
      {"--knapp-hartung", "t test with k-p df for the estimate (Knapp-Hartung)",
       "估計值以自由度 k-p 的 t 檢定 (Knapp-Hartung)"},
      {"--level PERCENT", "confidence level, default 95", "信賴水準,預設 95"},
      {"--columns ROLE=HEADER,...", "map headers to roles (ROLE= for none)",
       "指定各角色所用的欄位標題 (ROLE= 表示不用任何欄)"},
      {"--label HEADER", "the column of study labels", "研究名稱所在的欄"},
      {"--by HEADER", "subgroups: each level of the column pooled on its own",
       "次群組: 該欄每一組各自合併"},
      {"--moderators HEADER,...", "meta-regression on the columns (text columns categorical)",
       "以這些欄做統合迴歸 (文字欄為類別變項)"},
      {"--leave-one-out", "the model refitted without each study", "每次剔除一篇研究後重新配適"},
      {"--influence", "influence diagnostics of each study", "每篇研究的影響力診斷"},
      {"--cumulative", "cumulative meta-analysis, studies added in turn", "累積整合分析,逐篇加入"},
      {"--sort-by HEADER", "the order of --cumulative, default the file's",
       "--cumulative 的順序,預設依檔案"},
      {"", "  (figures: also effect or weight)", "  (圖: 亦可 effect 或 weight)"},
      {"--show HEADER,...", "columns the forest plot shows beside the label",
       "森林圖在研究名稱旁顯示的欄"},
      {"--format text|json|csv|html|svg", "output format, default text; html: a page of",
       "輸出格式,預設 text;html: 含圖、表與下載的"},
      {"", "  figures, tables and downloads; svg: one figure", "  單一網頁;svg: 單一張圖"},
      {"--figure NAME", "the figure of --format svg: forest (default), subgroups,",
       "--format svg 的圖: forest (預設)、subgroups、"},
      {"", "  funnel or bubble", "  funnel 或 bubble"},
      {"--table NAME", "the table of --format csv: studies (default), model, subgroups,",
       "--format csv 的表格: studies (預設)、model、subgroups、"},
      {"", "  coefficients, leave_one_out, influence or cumulative",
       "  coefficients、leave_one_out、influence 或 cumulative"},
      {"-o, --output PATH|-",
       "write to PATH (its extension picks the format) or - (standard output)",
       "寫到 PATH (副檔名決定格式) 或 - (標準輸出)"},
      {"--delimiter ,|;|tab", "the delimiter, default from the header line",
       "分隔字元,預設由標題列判斷"},
      {"--decimal .|,", "the decimal mark, default from the data", "小數點,預設由資料判斷"},
      {"--sheet NAME", "the sheet of an .xlsx, default the first", ".xlsx 的工作表,預設第一個"},
      {"--lang en|zh-TW",
       "language of help, messages and text (else ZELVANT_LANG, else the locale)",
       "說明、訊息與文字的語言 (否則依 ZELVANT_LANG,再依語系)"},
      {"-h, --help", "show this help", "顯示本說明"},
  };
  for (const auto& option : options) {
    text += "  ";
    text += option[0];
    // Descriptions start 28 characters after the indent: "--measure NAME" has 14 and gets 14
    // spaces, and the empty option of a continuation row gets all 28, which lines it up with the
    // text above. "--format text|json|csv|html|svg" has 31, so one space follows and its
    // description starts further right. Counting bytes works because the option column is plain
    // ASCII.
    text.append(option[0].size() < 28 ? 28 - option[0].size() : 1, ' ');
    text += en ? option[1] : option[2];
    text += '\n';
  }
  text += en ? "\nMeasures (--measure):\n" : "\n效果量 (--measure):\n";
  appendTable(text, kMeasures, language);
  text += en ? "\nMethods (--method):\n" : "\n模型 (--method):\n";
  appendTable(text, kMethods, language);
  text += en ? "\nRoles, found by header (any case); the roles' own names, or the names also "
               "accepted:\n"
             : "\n各角色依欄位標題尋找 (不分大小寫);可用角色本身的名稱,或其他接受的名稱:\n";
  // A group is one set of columns that belong together, so a role may stand in several: ai and ci
  // in both layouts of counts, n1i and n2i with totals and with means. Its accepted headers are
  // then printed again in each.
  const RoleGroup groups[] = {
      {"2x2 counts", "2x2 次數", {Role::ai, Role::bi, Role::ci, Role::di}},
      {"events and totals", "事件數與總數", {Role::ai, Role::n1i, Role::ci, Role::n2i}},
      {"means", "平均數", {Role::m1i, Role::sd1i, Role::n1i, Role::m2i, Role::sd2i, Role::n2i}},
      {"correlations", "相關係數", {Role::ri, Role::ni}},
      {"one group's events", "單組事件", {Role::xi, Role::ni}},
      {"rates", "發生率", {Role::x1i, Role::t1i, Role::x2i, Role::t2i}},
      {"computed effect", "已算好的效果量", {Role::yi, Role::vi, Role::sei}},
      {"label", "研究名稱", {Role::study}},
  };
  for (const RoleGroup& group : groups) {
    std::string line = "  ";
    line += en ? group.english : group.chinese;
    line += ": ";
    // A flag is needed here, unlike in listOf, because the line already holds its heading when the
    // first role comes and is never empty.
    bool first = true;
    for (const Role role : group.roles) {
      if (!first) line += ", ";
      first = false;
      line += roleName(role);
      const std::string_view aliases = roleAliases(role);
      // A role without other accepted headers shows its name alone, with no empty brackets after
      // it.
      if (!aliases.empty()) {
        line += " (";
        line += aliases;
        line += ")";
      }
    }
    text += line + '\n';
  }
  text += en ? "  (without a label column, the first text column; "
               "rows whose needed cells are empty or NA are left out and listed)\n"
             : "  (沒有研究名稱欄時取第一個文字欄;所需欄位空白或為 NA 的列不列入分析並列出)\n";
  text += en ? "\nExample:\n"
               "  zelvant analyze trials.csv --measure RR --method DL -o results.json\n"
               "  zelvant analyze means.xlsx --columns m1i=Mean_T,m2i=Mean_C --label Author\n"
               "  zelvant analyze trials.csv --by allocation --moderators latitude,year\n"
             : "\n範例:\n"
               "  zelvant analyze trials.csv --measure RR --method DL -o results.json\n"
               "  zelvant analyze means.xlsx --columns m1i=Mean_T,m2i=Mean_C --label Author\n"
               "  zelvant analyze trials.csv --by allocation --moderators latitude,year\n";
  text += en ? "\nExit status: 0 done, 1 bad data, 2 bad usage.\n"
             : "\n結束狀態: 0 完成, 1 資料有誤, 2 命令格式錯誤。\n";
  return text;
}

}  // namespace analyze
