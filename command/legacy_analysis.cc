#include "command/legacy_analysis.h"

#include <CLI/CLI.hpp>

#include "config/programs.h"
#include "engine/loader.h"
#include "engine/number_formatter.h"
#include "engine/report_writer.h"
#include "engine/run_time_error.h"
#include "platform/console.h"
#include "platform/console_output.h"
#include "platform/sound.h"

namespace zelvant {
namespace {

constexpr std::string_view kFieldOverflowMessage = "資料超出位數,導致格式失效!";

const ProgramConfig& configOf(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::nonDirectional:
      return kZelvant5Config;
    case AnalysisKind::correlations:
      return kZelvant4Config;
    case AnalysisKind::directional:
      break;
  }
  return kZelvant2Config;
}

// What the loader's console shows: its echo nothing (not even a transcript
// is made of it), a message that rejects the data file a line on standard
// error with the data file's name before it.
class MessagesOnlyOutput final : public ConsoleOutput {
 public:
  MessagesOnlyOutput(Messages& messages, std::string dataFile)
      : messages_(messages), dataFile_(std::move(dataFile)) {}
  void endingMessage(std::string_view text) override { messages_.about(dataFile_, text); }

 private:
  Messages& messages_;
  std::string dataFile_;
};

}  // namespace

AnalysisKind LegacyAnalysisOptions::kind() const {
  return correlations                ? AnalysisKind::correlations
         : test == "non-directional" ? AnalysisKind::nonDirectional
                                     : AnalysisKind::directional;
}

void declareLegacyAnalysisOptions(CLI::App& app, UsageMessages& usage,
                                  LegacyAnalysisOptions& options, std::string_view outputHelp) {
  auto* test = app.add_option("--test", options.test,
                              "兩組平均數資料的檢定: directional(有方向,如 zelvant2,預設)\n"
                              "或 non-directional(無方向,如 zelvant5)")
                   ->type_name("KIND")
                   ->check(usage.oneOf({"directional", "non-directional"},
                                       "--test 的值必須是 directional 或 non-directional"));
  auto* correlations =
      app.add_flag("--correlations", options.correlations, "資料為相關係數 r,n1,n2(如 zelvant4)")
          ->excludes(test);
  usage.whenExcluding(correlations, "--correlations 與 --test 不能同時使用");
  app.add_option("-o,--output", options.output, std::string(outputHelp))->type_name("PATH|-");
  auto* data = app.add_option("DATA", options.dataFiles, "資料檔(可多個,依序分析),名稱照原樣使用")
                   ->required()
                   ->type_name("");
  usage.whenMissing(data, "缺少資料檔");
}

std::string_view kindName(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::nonDirectional:
      return "non-directional";
    case AnalysisKind::correlations:
      return "correlations";
    case AnalysisKind::directional:
      break;
  }
  return "directional";
}

std::optional<LoadedStudies> loadStudies(CommandSession& session, AnalysisKind kind,
                                         const std::string& dataFile) {
  SilentSpeaker speaker;
  // The console's texts stay UTF-8: the messages are converted when written.
  Console console(ConsoleEncoding::utf8,
                  std::make_unique<MessagesOnlyOutput>(session.messages(), dataFile), nullptr);
  LoadedStudies loaded;
  try {
    loaded.analysis = loadStudyTable(configOf(kind), session.files(), dataFile, console, speaker);
  } catch (const RunTimeFault& fault) {
    session.messages().about(dataFile, messageText(fault.error));
    return std::nullopt;
  } catch (const ProgramEnd&) {
    return std::nullopt;  // the loader's message is written
  } catch (const FieldOverflow&) {
    session.messages().about(dataFile, kFieldOverflowMessage);
    return std::nullopt;
  }
  loaded.memo = std::make_unique<Memo>(loaded.analysis->k());
  loaded.analysis->memo = loaded.memo.get();
  return loaded;
}

std::optional<ExportFault> writeLegacyReport(LoadedStudies& studies, Report& report) {
  try {
    writeAndCloseReport(*studies.analysis, report);
  } catch (const RunTimeFault& error) {
    return ExportFault{std::string(messageText(error.error)), error.place, report.lineNumber(),
                       report.columnNumber()};
  } catch (const FieldOverflow&) {
    ExportFault fault{std::string(kFieldOverflowMessage), std::nullopt, report.lineNumber(),
                      report.columnNumber()};
    if (report.hasNextPlace()) fault.place = report.nextPlace();
    return fault;
  }
  return std::nullopt;
}

void tellFault(CommandSession& session, const std::string& dataFile, const ExportFault& fault) {
  session.messages().about(dataFile, fault.message);
  if (fault.place) session.messages().about(dataFile, faultPlaceText(*fault.place));
}

ExportRunStart runStart(const Analysis& a, const std::string& dataFile, AnalysisKind kind) {
  ExportRunStart start;
  start.dataFile = dataFile;
  start.analysis = kindName(kind);
  const bool correlation = kind == AnalysisKind::correlations;
  start.inputColumns = correlation
                           ? std::vector<std::string_view>{"r", "n1", "n2"}
                           : std::vector<std::string_view>{"m1", "m2", "s1", "s2", "n1", "n2"};
  const int first = correlation ? 4 : 1;
  start.studies = a.k();
  start.input.reserve(static_cast<std::size_t>(a.k() * (7 - first)));
  for (int i = 1; i <= a.k(); ++i) {
    for (int column = first; column <= 6; ++column) start.input.push_back(a.table.cell(i, column));
  }
  return start;
}

std::string withExtension(const std::string& fileName, std::string_view extension) {
  const std::size_t dot = fileName.rfind('.');
  const std::string stem =
      dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  return stem + std::string(extension);
}

int runLegacyAnalysis(CommandSession& session, std::string_view subcommand,
                      const LegacyAnalysisOptions& options, const OutputRule& rule,
                      const std::function<std::unique_ptr<OutputWriter>()>& newWriter) {
  std::string problem;
  const std::vector<PlannedOutput> outputs =
      planOutputs(rule, options.dataFiles, options.output, &problem);
  if (!problem.empty()) return usageError(session, subcommand, problem);
  return writeOutputs(session, outputs, newWriter);
}

}  // namespace zelvant
