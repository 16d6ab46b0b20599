/*
 * Turns argc and argv into either a subcommand with its options filled in or a text with an exit
 * status, and words the errors in Chinese. parseCommandLine gives each Subcommand a CLI11
 * subcommand and a UsageMessages, where it registers its options and their messages before the
 * parse. When CLI11 throws, usageErrorLine asks that UsageMessages first and falls back on a
 * wording chosen by the exception's type. Nothing is printed here: the texts go back to the
 * caller.
 */
#include "command/command_line.h"

#include <algorithm>

#include "zelvant/version.h"

namespace zelvant {
namespace {

constexpr const char* kDescription =
    "zelvant: 整合分析 (Hedges&Olkin 1985, Rosenthal 1991, Hunter&Schmidt 1990)\n"
    "讀入研究資料檔,寫出與 zelvant2、zelvant5、zelvant4 相同的報表,\n"
    "或 UTF-8 文字報表,或 CSV、JSON 格式的每一個數值。";

constexpr const char* kFooter =
    "資料檔: 每行一筆研究,以逗號分隔: m1,m2,s1,s2,n1,n2 或 m1,m2,s,n1,n2;\n"
    "        --correlations 時為 r,n1,n2。\n"
    "        或有標題列的表格 (CSV、TSV、分號與小數逗號的 CSV、xlsx),標題為\n"
    "        mean1,mean2,sd1,sd2 (或 sd),n1,n2 或 r,n1,n2,研究名稱在 study 欄;\n"
    "        其他標題以 --columns 對應,例如 --columns mean1=Mean_T,n1=N_T。\n"
    "結束狀態: 0 完成, 1 資料檔被拒或執行時錯誤, 2 命令格式錯誤。";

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

// The subcommands' names as the messages list them: "report、text、..."
// (those parsed here).
std::string namesList(const std::vector<std::unique_ptr<Subcommand>>& subcommands) {
  std::string list;
  for (const auto& subcommand : subcommands) {
    // Left out here although the help still lists it, so the names in an error can be fewer than
    // those in the help.
    if (subcommand->hasOwnCommandLine()) continue;
    if (!list.empty()) list += "、";
    list += subcommand->name();
  }
  return list;
}

// The one line of a usage error, in the system's language. `sub`: the
// subcommand chosen, if any; `firstArgument`: the first command-line
// argument, if any (an unknown subcommand is named).
std::string usageErrorLine(const CLI::ParseError& error, const CLI::App* sub,
                           const UsageMessages* usage, std::string_view firstArgument,
                           const std::vector<std::unique_ptr<Subcommand>>& subcommands) {
  const std::string what = error.what();
  std::string problem;
  // A registered message wins over the wordings by type below. A RequiredError with a subcommand
  // chosen but no message registered matches none of those and ends in the last branch.
  if (const std::optional<std::string> own =
          sub && usage ? usage->problemOf(error, *sub) : std::nullopt) {
    problem = *own;
  } else if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    // CLI11's own naming of what was not expected, after its ": ".
    const std::size_t at = what.find(": ");
    problem = "無法辨認的參數: " + (at == std::string::npos ? what : what.substr(at + 2));
  } else if (dynamic_cast<const CLI::RequiredError*>(&error) && !sub) {
    // No subcommand was recognised. A first argument that does not look like an option is taken as
    // a mistyped name: `zelvant foo` names foo, while `zelvant` alone is told that the subcommand
    // is missing.
    if (!firstArgument.empty() && firstArgument.front() != '-') {
      problem = "無法辨認的子命令: " + std::string(firstArgument) + " (應是 " +
                namesList(subcommands) + ")";
    } else {
      problem = "缺少子命令 (" + namesList(subcommands) + ")";
    }
  } else if (dynamic_cast<const CLI::ValidationError*>(&error) ||
             dynamic_cast<const CLI::ConversionError*>(&error)) {
    problem = "選項的值不正確: " + what;
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    // The option as CLI11 names it, before its ":".
    problem = "選項缺少值: " + what.substr(0, what.find(':'));
  } else {
    problem = "命令格式錯誤: " + what;
  }
  return "zelvant: " + problem + usageHint(sub ? sub->get_name() : std::string()) + "\n";
}

}  // namespace

void UsageMessages::whenMissing(const CLI::Option* option, std::string message) {
  missing_.emplace_back(option, std::move(message));
}

void UsageMessages::whenExcluding(const CLI::Option* option, std::string message) {
  excluding_.emplace_back(option, std::move(message));
}

// By CLI11's convention an empty result accepts the value and any other text refuses it. A refusal
// also stores the message in failedCheck_, where problemOf finds it after the throw, so the text
// CLI11 builds around it need not be taken apart.
CLI::Validator UsageMessages::oneOf(std::vector<std::string> values, std::string message) {
  return CLI::Validator(
      [values = std::move(values), message = std::move(message),
       failed = failedCheck_](std::string& value) -> std::string {
        if (std::find(values.begin(), values.end(), value) != values.end()) return {};
        *failed = message;
        return message;
      },
      "");
}

// Nullopt means that no registered message fits, and leaves the wording to usageErrorLine.
std::optional<std::string> UsageMessages::problemOf(const CLI::ParseError& error,
                                                    const CLI::App& app) const {
  if ((dynamic_cast<const CLI::ValidationError*>(&error) ||
       dynamic_cast<const CLI::ConversionError*>(&error)) &&
      !failedCheck_->empty()) {
    return *failedCheck_;
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
    for (const auto& [option, message] : excluding_) {
      // Both sides must have been given: the registered option and one that it excludes.
      if (option->count() == 0) continue;
      for (const CLI::Option* excluded : option->get_excludes()) {
        if (excluded->count() != 0) return message;
      }
    }
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    // The first required option missing, in the order CLI11 checks them.
    for (const CLI::Option* option : app.get_options()) {
      // Only the first missing option decides. `zelvant export` with neither a data file nor
      // --format gives 缺少資料檔, because DATA is declared before --format. If that first option has
      // no message, the search stops instead of naming a later one.
      if (!option->get_required() || option->count() != 0) continue;
      for (const auto& [registered, message] : missing_) {
        if (registered == option) return message;
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string usageHint(std::string_view subcommand) {
  const std::string name =
      subcommand.empty() ? std::string("zelvant") : "zelvant " + std::string(subcommand);
  return "(請執行 " + name + " --help 查看用法)";
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv,
                                   const std::vector<std::unique_ptr<Subcommand>>& subcommands) {
  ParsedCommandLine parsed;
  CLI::App app(kDescription, "zelvant");
  useChineseLabels(app);
  // Has to come before add_subcommand: CLI11 copies the option defaults into a subcommand when it
  // is created.
  app.option_defaults()->group("選項");
  app.footer(kFooter);
  app.set_help_flag("-h,--help", "顯示說明後結束");
  app.set_version_flag("--version", "zelvant " + std::string(kSuiteVersion), "顯示版本後結束");
  app.require_subcommand(1);

  std::vector<CLI::App*> apps;
  // usages, apps and subcommands share one index; the lookups after the parse depend on it.
  std::vector<UsageMessages> usages(subcommands.size());
  for (std::size_t i = 0; i < subcommands.size(); ++i) {
    CLI::App* sub = app.add_subcommand(std::string(subcommands[i]->name()),
                                       std::string(subcommands[i]->description()));
    sub->group("子命令");
    sub->set_help_flag("-h,--help", "顯示說明後結束");
    sub->footer(kFooter);
    subcommands[i]->declareOptions(*sub, usages[i]);
    apps.push_back(sub);
  }
  // A subcommand with a command line of its own takes every argument after
  // its name, unparsed here.
  if (argc > 1) {
    for (const auto& subcommand : subcommands) {
      // Only the word right after the program's name is compared, so a program option in front of
      // it leads to the normal parse. With nothing after the name, argv + 2 equals argv + argc and
      // the list is empty.
      if (subcommand->hasOwnCommandLine() && subcommand->name() == argv[1]) {
        subcommand->takeArguments(std::vector<std::string>(argv + 2, argv + argc));
        parsed.run = subcommand.get();
        return parsed;
      }
    }
  }

  try {
    // The help and version exceptions derive from ParseError as well, so their handlers must stand
    // before the general one; otherwise --help would end as a usage error with status 2. Both
    // leave exitStatus at 0.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // If a subcommand was already met, CLI11 gives that subcommand's help here, so `zelvant export
    // --help` shows the export options.
    parsed.standardOutput = app.help();
    return parsed;
  } catch (const CLI::CallForVersion&) {
    parsed.standardOutput = "zelvant " + std::string(kSuiteVersion) + "\n";
    return parsed;
  } catch (const CLI::ParseError& error) {
    const CLI::App* selected = nullptr;
    const UsageMessages* usage = nullptr;
    for (std::size_t i = 0; i < apps.size(); ++i) {
      // A subcommand counts as parsed once its name was met, even when its options then failed;
      // that ties the error to its messages.
      if (apps[i]->parsed()) {
        selected = apps[i];
        usage = &usages[i];
      }
    }
    parsed.exitStatus = 2;
    parsed.standardError =
        usageErrorLine(error, selected, usage, argc > 1 ? argv[1] : "", subcommands);
    return parsed;
  }
  for (std::size_t i = 0; i < apps.size(); ++i) {
    if (apps[i]->parsed()) parsed.run = subcommands[i].get();
  }
  return parsed;
}

}  // namespace zelvant
