/*
 * Turns the argument vector into a ParsedCommandLine with CLI11, without printing or exiting: the
 * caller gets either options to run or texts with an exit status. parseCommandLine declares the
 * subcommands and binds their options to variables, which CLI11 fills while parsing. Once parsing
 * has succeeded, the parsed words become enum values. A CLI11 parse exception ends in
 * parseCommandLine, where usageErrorLine rewords a failure as one line.
 */
#include "command/options.h"

#include <CLI/CLI.hpp>
#include <map>
#include <sstream>

#include "zelvant/version.h"

namespace zelvant {
namespace {

constexpr const char* kDescription =
    "zelvant: 整合分析 (Hedges&Olkin 1985, Rosenthal 1991, Hunter&Schmidt 1990)\n"
    "讀入研究資料檔,寫出與 zelvant2、zelvant5、zelvant4 相同的報表,\n"
    "或 UTF-8 文字報表,或 CSV、JSON 格式的每一個數值。";

// Shown under the help of the command and of each subcommand. The exit statuses repeat those of
// runZelvantCommand, so a change there has to be made here too.
constexpr const char* kFooter =
    "資料檔: 每行一筆研究,以逗號分隔: m1,m2,s1,s2,n1,n2 或 m1,m2,s,n1,n2;\n"
    "        --correlations 時為 r,n1,n2。\n"
    "結束狀態: 0 完成, 1 資料檔被拒或執行時錯誤, 2 命令格式錯誤。";

// CLI11 subcommands take over their parent's formatter, so relabelling the top-level one also
// covers their help. The keys are CLI11's own words; a key it does not look up has no effect, and
// the English word stays.
void useChineseLabels(CLI::App& app) {
  auto formatter = app.get_formatter();
  formatter->label("Usage", "用法");
  formatter->label("OPTIONS", "選項");
  formatter->label("Options", "選項");
  formatter->label("Positionals", "參數");
  formatter->label("Subcommands", "子命令");
  formatter->label("SUBCOMMAND", "子命令");
  formatter->label("REQUIRED", "(必要)");
  formatter->label("TEXT", "文字");
  formatter->label("Excludes", "不可並用");
  formatter->label("Needs", "需要");
  formatter->column_width(34);
}

// The analysis options and data files of the subcommands that analyse.
void addAnalysisOptions(CLI::App& sub, CommandOptions& options, std::string& test,
                        bool& correlations, std::string_view outputHelp) {
  // CLI11 keeps references to `test`, `correlations` and `options` and writes to them during the
  // parse, so they must still exist then.
  auto* testOption = sub.add_option("--test", test,
                                    "兩組平均數資料的檢定: directional(有方向,如 zelvant2,預設)\n"
                                    "或 non-directional(無方向,如 zelvant5)")
                         ->type_name("KIND")
                         ->check(CLI::IsMember({"directional", "non-directional"}).description(""));
  sub.add_flag("--correlations", correlations, "資料為相關係數 r,n1,n2(如 zelvant4)")
      ->excludes(testOption);
  sub.add_option("-o,--output", options.output, std::string(outputHelp))->type_name("PATH|-");
  // Binding a vector lets the positional take several names, kept in the order given. With none,
  // CLI11 throws the RequiredError that usageErrorLine reports as a missing data file.
  sub.add_option("DATA", options.dataFiles, "資料檔(可多個,依序分析),名稱照原樣使用")
      ->required()
      ->type_name("");
}

// A null `sub` means that no subcommand was recognised, so the hint names the top-level help; for
// the text subcommand it is "zelvant text --help".
std::string hintFor(const CLI::App* sub) {
  const std::string name = sub ? "zelvant " + sub->get_name() : std::string("zelvant");
  return "(請執行 " + name + " --help 查看用法)";
}

// The one line of a usage error, in the system's language.
// `firstArgument`: the first command-line argument, if any (an unknown
// subcommand is named).
std::string usageErrorLine(const CLI::ParseError& error, const CLI::App* sub,
                           std::string_view firstArgument) {
  const std::string what = error.what();
  // Gives what follows the first marker, so a message ending in "not expected: --foo" is cut to
  // "--foo". Without the marker the whole message is kept, so no detail is lost.
  const auto after = [&](std::string_view marker) {
    const std::size_t at = what.find(marker);
    return at == std::string::npos ? what : what.substr(at + marker.size());
  };
  std::string problem;
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    problem = "無法辨認的參數: " + after(": ");
  } else if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
    problem = "--correlations 與 --test 不能同時使用";
  } else if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    // Without a recognised subcommand, a plain first word such as "foo" is reported as an unknown
    // subcommand. An empty one, or one starting with "-", gives the text for a missing subcommand.
    if (!sub && !firstArgument.empty() && firstArgument.front() != '-') {
      problem = "無法辨認的子命令: " + std::string(firstArgument) +
                " (應是 report、text、export、page、menu)";
    } else if (!sub) {
      problem = "缺少子命令 (report、text、export、page、menu)";
    } else if (what.find("--format") != std::string::npos) {
      problem = "缺少 --format (csv 或 json)";
    } else {
      // Inside a subcommand only --format and DATA are required, so an error that does not name
      // --format is about DATA. Another required option would need its own branch above.
      problem = "缺少資料檔";
    }
  } else if (dynamic_cast<const CLI::ValidationError*>(&error) ||
             dynamic_cast<const CLI::ConversionError*>(&error)) {
    // Only --format and --test have a value check. They are told apart by the option name in
    // CLI11's message, and anything else falls through to that message itself.
    if (what.find("--format") != std::string::npos) {
      problem = "--format 的值必須是 csv 或 json";
    } else if (what.find("--test") != std::string::npos) {
      problem = "--test 的值必須是 directional 或 non-directional";
    } else {
      problem = "選項的值不正確: " + what;
    }
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    // The option name stands before the first colon. Without a colon, find returns npos and substr
    // keeps the whole message.
    problem = "選項缺少值: " + what.substr(0, what.find(':'));
  } else {
    problem = "命令格式錯誤: " + what;
  }
  return "zelvant: " + problem + hintFor(sub) + "\n";
}

}  // namespace

// exportRecords gives "export", a C++ keyword that could not be the enumerator's name. `none`
// gives an empty text.
std::string_view subcommandName(Subcommand subcommand) {
  switch (subcommand) {
    case Subcommand::report:
      return "report";
    case Subcommand::text:
      return "text";
    case Subcommand::exportRecords:
      return "export";
    case Subcommand::page:
      return "page";
    case Subcommand::menu:
      return "menu";
    case Subcommand::none:
      break;
  }
  return "";
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  CommandOptions& options = parsed.options;
  // These initial values stand when the option is not given: no --test means directional. They are
  // declared before `app`, which holds references to them.
  std::string test = "directional";
  bool correlations = false;
  std::string format;

  CLI::App app(kDescription, "zelvant");
  useChineseLabels(app);
  // A subcommand copies these defaults when it is added, so this must come before the
  // add_subcommand calls for its options to appear under the same heading.
  app.option_defaults()->group("選項");
  app.footer(kFooter);
  app.set_help_flag("-h,--help", "顯示說明後結束");
  app.set_version_flag("--version", "zelvant " + std::string(kSuiteVersion), "顯示版本後結束");
  // Exactly one subcommand must be given. Without this, a bare "zelvant" would parse without error
  // and reach the run with Subcommand::none.
  app.require_subcommand(1);

  CLI::App* report =
      app.add_subcommand("report", "寫出與舊程式逐位元組相同的 Big5 報表 (.prn),預設放在資料檔旁");
  CLI::App* text = app.add_subcommand(
      "text", "同一份報表的 UTF-8 文字 (LF 行尾),在 UTF-8 終端機中每欄對齊,預設寫到標準輸出");
  CLI::App* exportRecords =
      app.add_subcommand("export", "報表中每一個印出的數值,一筆一列,CSV 或 JSON,預設寫到標準輸出");
  CLI::App* page = app.add_subcommand(
      "page", "報表的 HTML 頁面:森林圖與各表,單一檔案,不需網路即可開啟,預設放在資料檔旁");
  CLI::App* menu = app.add_subcommand("menu", "選單程式:輸入資料檔與程式編號後執行");
  for (CLI::App* sub : {report, text, exportRecords, page, menu}) {
    sub->group("子命令");
    sub->set_help_flag("-h,--help", "顯示說明後結束");
    sub->footer(kFooter);
  }
  // Four subcommands can share the same target variables because only one of them is parsed in a
  // run. menu gets none of these options and so takes no data files.
  addAnalysisOptions(*report, options, test, correlations,
                     "輸出: 目錄 (報表以舊程式的名稱放入)、檔案,或 - 代表標準輸出;\n"
                     "預設為資料檔旁的舊程式報表名稱 (data/study1.txt -> data/STUDY1.prn)");
  addAnalysisOptions(*text, options, test, correlations,
                     "輸出: 目錄 (放入 名稱.report.txt)、檔案,或 - 代表標準輸出 (預設)");
  addAnalysisOptions(*exportRecords, options, test, correlations,
                     "輸出: 目錄 (放入 名稱.csv 或 名稱.json)、檔案,或 - 代表標準輸出 (預設)");
  addAnalysisOptions(*page, options, test, correlations,
                     "輸出: 目錄 (放入 名稱.html)、檔案,或 - 代表標準輸出;\n"
                     "預設為資料檔旁的 名稱.html (data/study1.txt -> data/study1.html)");
  exportRecords->add_option("--format", format, "格式: csv (RFC 4180) 或 json")
      ->required()
      ->type_name("csv|json")
      ->check(CLI::IsMember({"csv", "json"}).description(""));

  // CLI11 reports help and version by throwing. Both types derive from ParseError, so they must be
  // caught before it, or a request for help would end as a usage error with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CLI11 passes this call on to the subcommand that was parsed, so "zelvant text --help" gives
    // the help of text, not the general one.
    parsed.standardOutput = app.help();
    return parsed;
  } catch (const CLI::CallForVersion&) {
    parsed.standardOutput = "zelvant " + std::string(kSuiteVersion) + "\n";
    return parsed;
  } catch (const CLI::ParseError& error) {
    const CLI::App* selected = nullptr;
    // A subcommand counts as parsed as soon as its name is read, even if its options then fail, so
    // the hint can name it.
    for (const CLI::App* sub : {report, text, exportRecords, page, menu}) {
      if (sub->parsed()) selected = sub;
    }
    parsed.exitStatus = 2;
    parsed.standardError = usageErrorLine(error, selected, argc > 1 ? argv[1] : "");
    return parsed;
  }

  parsed.run = true;
  if (report->parsed()) options.subcommand = Subcommand::report;
  if (text->parsed()) options.subcommand = Subcommand::text;
  if (exportRecords->parsed()) options.subcommand = Subcommand::exportRecords;
  if (page->parsed()) options.subcommand = Subcommand::page;
  if (menu->parsed()) options.subcommand = Subcommand::menu;
  // --correlations excludes --test, so `test` still holds its default when the first branch is
  // taken.
  options.kind = correlations                ? AnalysisKind::correlations
                 : test == "non-directional" ? AnalysisKind::nonDirectional
                                             : AnalysisKind::directional;
  // The check on --format has already limited the value to csv or json. For the other subcommands
  // it is empty and becomes csv, which their output does not depend on.
  options.format = format == "json" ? ExportFormat::json : ExportFormat::csv;
  return parsed;
}

}  // namespace zelvant
