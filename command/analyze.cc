#include "command/analyze.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "analyze/help.h"
#include "analyze/run.h"
#include "analyze/words.h"
#include "command/messages.h"
#include "command/outputs.h"
#include "command/subcommand.h"
#include "platform/big5.h"
#include "platform/command_environment.h"
#include "platform/file_system.h"
#include "platform/memory.h"
#include "platform/system_console.h"

namespace zelvant {
namespace {

using analyze::Language;
using analyze::say;

constexpr long long kMaxDataBytes = 1LL << 34;  // 16 GiB: memory is the limit, not this

std::string usageLine(Language language, std::string_view problem) {
  std::string line = "zelvant analyze: ";
  line += problem;
  line +=
      say(language, " (see zelvant analyze --help)", " (請執行 zelvant analyze --help 查看用法)");
  line += '\n';
  return line;
}

// The usage error of CLI11 in the run's words: the option or argument it
// names is kept as CLI11 wrote it.
std::string usageProblem(Language language, const CLI::ParseError& error) {
  const std::string what = error.what();
  const auto after = [&](std::string_view marker) {
    const std::size_t at = what.find(marker);
    return at == std::string::npos ? what : what.substr(at + marker.size());
  };
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    return std::string(say(language, "unknown argument: ", "無法辨認的參數: ")) + after(": ");
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    return std::string(say(language, "no data file given", "缺少資料檔"));
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    return std::string(say(language, "an option lacks its value: ", "選項缺少值: ")) +
           what.substr(0, what.find(':'));
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) ||
      dynamic_cast<const CLI::ValidationError*>(&error)) {
    return std::string(say(language, "an option's value is not right: ", "選項的值不正確: ")) +
           what;
  }
  return std::string(say(language, "bad command line: ", "命令格式錯誤: ")) + what;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string localeName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = environment(name);
    if (!value.empty()) return value;
  }
  return "";
}

}  // namespace

AnalyzeCommandLine parseAnalyzeCommandLine(std::span<const std::string> arguments,
                                           std::string_view zelvantLang, std::string_view locale) {
  AnalyzeCommandLine parsed;
  analyze::Options& options = parsed.options;

  // The language first, for the words of every other error.
  std::string lang;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--lang" && i + 1 < arguments.size()) lang = arguments[i + 1];
    if (arguments[i].starts_with("--lang=")) lang = arguments[i].substr(7);
  }
  if (!analyze::chooseLanguage(lang, zelvantLang, locale, &options.lang)) {
    parsed.exitStatus = 2;
    parsed.standardError =
        usageLine(options.lang, std::string(say(options.lang, "--lang is en or zh-TW, not ",
                                                "--lang 應是 en 或 zh-TW,而非 ")) +
                                    lang);
    return parsed;
  }

  CLI::App app("zelvant analyze", "zelvant analyze");
  app.set_help_flag();  // the help is analyze's own, below
  bool help = false;
  std::string format;
  app.add_flag("-h,--help", help);
  app.add_option("FILE", parsed.dataFile)->required();
  app.add_option("-o,--output", parsed.output);
  app.add_option("--measure", options.measure);
  app.add_option("--method", options.method);
  app.add_option("--columns", options.columns);
  app.add_option("--label", options.label);
  app.add_option("--by", options.by);
  app.add_option("--moderators", options.moderators);
  app.add_flag("--knapp-hartung", options.knappHartung);
  app.add_option("--level", options.level);
  app.add_flag("--leave-one-out", options.leaveOneOut);
  app.add_flag("--influence", options.influence);
  app.add_flag("--cumulative", options.cumulative);
  app.add_option("--sort-by", options.sortBy);
  app.add_option("--show", options.show);
  app.add_option("--table", options.table);
  app.add_option("--format", format);
  app.add_option("--figure", options.figure);
  app.add_option("--lang", lang);
  app.add_option("--delimiter", options.delimiter);
  app.add_option("--decimal", options.decimal);
  app.add_option("--sheet", options.sheet);

  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  for (const std::string& argument : arguments) {
    if (argument == "-h" || argument == "--help") help = true;
  }
  if (help) {
    parsed.standardOutput = analyze::helpText(options.lang);
    return parsed;
  }
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    parsed.exitStatus = 2;
    parsed.standardError = usageLine(options.lang, usageProblem(options.lang, error));
    return parsed;
  }
  // --format wins; else the output's name picks it; else text.
  if (!format.empty()) {
    options.format = format;
  } else if (std::string named = analyze::formatForOutputName(parsed.output); !named.empty()) {
    options.format = named;
  }
  parsed.run = true;
  return parsed;
}

namespace {

// The one data file of a run: read, analysed by analyze::run, its output
// handed into the planned output piece by piece (begun only once the
// analysis has succeeded, so bad input writes nothing).
class AnalyzeWriter final : public OutputWriter {
 public:
  AnalyzeWriter(CommandSession& session, const analyze::Options& options, int& status)
      : session_(session), options_(options), status_(status) {}

  bool add(const std::string& dataFile, Output& output) override {
    const Language language = options_.lang;
    FileRead read = session_.files().readFile(dataFile, kMaxDataBytes);
    if (read.status != FileRead::Status::ok) {
      const std::string why = read.status == FileRead::Status::notFound
                                  ? say(language, ": no such file", ": 找不到檔案")
                              : read.status == FileRead::Status::tooLarge
                                  ? say(language, ": too large", ": 檔案過大")
                                  : say(language, ": cannot be read", ": 無法讀取");
      session_.messages().line(dataFile + why);
      status_ = 1;
      return false;
    }
    const analyze::Outcome outcome = analyze::runOwned(
        std::move(read.bytes), dataFile, options_,
        [&](std::string_view piece) { return output.begin() && output.append(piece); });
    for (const std::string& text : outcome.messages) session_.messages().line(text);
    // A failed write has its message from the output, which names the file.
    status_ = outcome.writeFailed ? 1 : outcome.exitStatus;
    return outcome.exitStatus == 0;
  }

 private:
  CommandSession& session_;
  const analyze::Options& options_;
  int& status_;
};

std::string extensionOf(const std::string& format) {
  if (format == "json" || format == "csv" || format == "html" || format == "svg") {
    return "." + format;
  }
  return ".txt";
}

class AnalyzeSubcommand final : public Subcommand {
 public:
  std::string_view name() const override { return "analyze"; }
  std::string_view description() const override {
    return "整合分析研究者的試算表 (CSV、TSV、xlsx):效果量、模型、異質性,"
           "與 R 的 metafor 一致 (zelvant analyze --help)";
  }
  void declareOptions(CLI::App& app, UsageMessages& usage) override {
    static_cast<void>(app);
    static_cast<void>(usage);
  }
  bool hasOwnCommandLine() const override { return true; }
  void takeArguments(std::vector<std::string> arguments) override {
    arguments_ = std::move(arguments);
  }
  int run(CommandSession& session) override;

 private:
  std::vector<std::string> arguments_;
};

int AnalyzeSubcommand::run(CommandSession& session) {
  const AnalyzeCommandLine parsed =
      parseAnalyzeCommandLine(arguments_, environment("ZELVANT_LANG"), localeName());
  Messages& messages = session.messages();
  if (!parsed.standardOutput.empty()) {
    const std::string& text = parsed.standardOutput;
    writeConsoleBytes(1, messages.encoding() == ConsoleEncoding::big5 ? toBig5(text) : text);
  }
  if (!parsed.standardError.empty()) messages.write(parsed.standardError);
  if (!parsed.run) return parsed.exitStatus;

  // The analysis frees and asks again for vectors the size of the table.
  // Only for the JSON and CSV writers, which hand their text on in pieces:
  // the text, html and svg writers grow one string for the whole output,
  // whose outgrown blocks the allocator would then keep as well (an html page
  // of 10^6 studies peaked at 2.7 instead of 1.6 GB).
  if (parsed.options.format == "json" || parsed.options.format == "csv") keepFreedMemory();
  const Language language = parsed.options.lang;
  const std::string& output = parsed.output;
  if (!output.empty() && output != "-" && session.files().sameFile(parsed.dataFile, output)) {
    messages.line(say(language, "the output would replace the data file ",
                      "輸出檔與資料檔相同,資料檔不會被覆蓋: ") +
                  output);
    return 2;
  }
  // Standard output by default; -o a file, "-", a device, or a directory
  // (NAME.analysis.json, .csv or .txt there for the data file NAME.EXT).
  OutputRule rule;
  if (language == Language::en) rule.words = kEnglishOutputWords;
  const std::string extension = extensionOf(parsed.options.format);
  rule.fileName = [&](const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return (dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot)) +
           ".analysis" + extension;
  };
  std::string problem;
  const std::vector<PlannedOutput> outputs = planOutputs(rule, {parsed.dataFile}, output, &problem);
  if (!problem.empty()) return usageError(session, "analyze", problem);
  int status = 0;
  const int written = writeOutputs(
      session, outputs,
      [&] { return std::make_unique<AnalyzeWriter>(session, parsed.options, status); }, rule.words);
  return status != 0 ? status : written;
}

}  // namespace

std::unique_ptr<Subcommand> makeAnalyzeSubcommand() {
  return std::make_unique<AnalyzeSubcommand>();
}

}  // namespace zelvant
