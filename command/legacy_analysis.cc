/*
 * Takes a data file from its bytes to a loaded analysis and on to a report, for the subcommands
 * that share these steps. runLegacyAnalysis checks the options and plans the outputs; the writers
 * it passes on can then use loadStudies, writeLegacyReport and tellFault for a file. The engine
 * signals trouble by exceptions, and these functions turn the kinds they catch into an empty
 * result with a message or into an ExportFault, so one bad file need not end the run. Analysis,
 * memo and speaker travel together in LoadedStudies because the analysis relies on the other two.
 */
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
constexpr std::string_view kProgramEndMessage = "程式內部錯誤,報表未完成";

// The directional case breaks out to the return at the end, so the function has a value on all
// paths and a value outside the enum would be treated as directional.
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
  // Only this ending message is passed on, with the data file's name in front.
  void endingMessage(std::string_view text) override { messages_.about(dataFile_, text); }

 private:
  Messages& messages_;
  std::string dataFile_;
};

}  // namespace

RecordLayout LegacyAnalysisOptions::layout() const {
  return correlations ? RecordLayout::correlation : RecordLayout::twoGroup;
}

// The correlations flag is looked at first, because test still holds its default "directional"
// when --correlations is given. Past that, anything other than "non-directional" counts as
// directional; the check on --test admits just the two.
AnalysisKind LegacyAnalysisOptions::kind() const {
  return correlations                ? AnalysisKind::correlations
         : test == "non-directional" ? AnalysisKind::nonDirectional
                                     : AnalysisKind::directional;
}

void declareLegacyAnalysisOptions(CLI::App& app, UsageMessages& usage,
                                  LegacyAnalysisOptions& options, std::string_view outputHelp) {
  // Comes before --correlations, whose excludes() needs this option's pointer.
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
  app.add_option("--columns", options.columns,
                 "有標題列的資料檔: 欄位=標題,... 對應檔案中的其他標題\n"
                 "(欄位: mean1 mean2 sd1 sd2 sd n1 n2 r study)")
      ->type_name("ROLE=HEADER,...");
  app.add_option("--sheet", options.sheet, "xlsx 活頁簿的工作表名稱 (預設為第一個)")
      ->type_name("NAME");
  auto* data = app.add_option("DATA", options.dataFiles, "資料檔(可多個,依序分析),名稱照原樣使用")
                   ->required()
                   ->type_name("");
  // DATA is required, so leaving it out makes CLI11 throw a RequiredError, for which problemOf
  // looks up this message.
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

// Reads the file once, lets readClassicSheet decide what it is, and has the engine load either the
// converted records or the raw bytes. The failures caught here end in nullopt with the message
// already written, so a caller has nothing to add.
std::optional<LoadedStudies> loadStudies(CommandSession& session,
                                         const LegacyAnalysisOptions& options,
                                         const std::string& dataFile) {
  LoadedStudies loaded;
  // Held by pointer so that its address stays the same when LoadedStudies is moved out to the
  // caller.
  loaded.speaker = std::make_unique<SilentSpeaker>();
  Speaker& speaker = *loaded.speaker;
  // The console's texts stay UTF-8: the messages are converted when written.
  Console console(ConsoleEncoding::utf8,
                  std::make_unique<MessagesOnlyOutput>(session.messages(), dataFile), nullptr);
  const ProgramConfig& config = configOf(options.kind());
  try {
    const FileRead file = session.files().readFile(dataFile, kMaxDataFileBytes);
    if (file.status != FileRead::Status::ok) {
      // The legacy loader reads it again and says why it cannot.
      loaded.analysis = loadStudyTable(config, session.files(), dataFile, console, speaker);
    } else {
      std::string problem;
      ClassicSheetOptions sheetOptions;
      // The problem is not looked at here: runLegacyAnalysis parses the same mapping beforehand
      // and stops on a problem, so a caller that does not come through it must check the mapping
      // itself.
      sheetOptions.columns = parseColumnMapping(options.columns, options.layout(), &problem);
      sheetOptions.sheet = options.sheet;
      loaded.sheet = readClassicSheet(file.bytes, dataFile, config.layout, sheetOptions);
      // Written before the status is examined, so the notes of a rejected file are shown too.
      for (const std::string& note : loaded.sheet.notes) session.messages().about(dataFile, note);
      switch (loaded.sheet.status) {
        case ClassicSheet::Status::rejected:
          session.messages().about(dataFile, loaded.sheet.message);
          return std::nullopt;
        // A table with a header was converted: the engine gets the records made from it, not the
        // file's own bytes. In the legacy case below it gets the bytes as read.
        case ClassicSheet::Status::ready:
          loaded.analysis = loadStudyTableFromBytes(config, loaded.sheet.records, console, speaker);
          break;
        case ClassicSheet::Status::legacy:
          loaded.analysis = loadStudyTableFromBytes(config, file.bytes, console, speaker);
          break;
      }
    }
  } catch (const RunTimeFault& fault) {
    session.messages().about(dataFile, messageText(fault.error));
    return std::nullopt;
  } catch (const ProgramEnd&) {
    return std::nullopt;  // the loader's message is written
  } catch (const FieldOverflow&) {
    session.messages().about(dataFile, kFieldOverflowMessage);
    return std::nullopt;
  }
  // Sized by the number of studies, so it can be made only after the load. The analysis gets a
  // plain pointer while LoadedStudies keeps the ownership: the two have to stay together.
  loaded.memo = std::make_unique<Memo>(loaded.analysis->k());
  loaded.analysis->memo = loaded.memo.get();
  return loaded;
}

// An exception becomes a value, so the caller can still close its output properly. The line and
// column are read from the report in the handler and tell how far the writing had come.
std::optional<ExportFault> writeLegacyReport(LoadedStudies& studies, Report& report) {
  try {
    writeAndCloseReport(*studies.analysis, report);
  } catch (const RunTimeFault& error) {
    // This fault carries its own place; the two below have none and ask the report for its next
    // place, which may be missing as well.
    return ExportFault{std::string(messageText(error.error)), error.place, report.lineNumber(),
                       report.columnNumber()};
  } catch (const FieldOverflow&) {
    ExportFault fault{std::string(kFieldOverflowMessage), std::nullopt, report.lineNumber(),
                      report.columnNumber()};
    if (report.hasNextPlace()) fault.place = report.nextPlace();
    return fault;
  } catch (const ProgramEnd&) {
    ExportFault fault{std::string(kProgramEndMessage), std::nullopt, report.lineNumber(),
                      report.columnNumber()};
    if (report.hasNextPlace()) fault.place = report.nextPlace();
    return fault;
  }
  return std::nullopt;
}

void tellFault(CommandSession& session, const std::string& dataFile, const ExportFault& fault) {
  session.messages().about(dataFile, fault.message);
  // The place goes on a second line, again with the file's name; without a place there is just the
  // message.
  if (fault.place) session.messages().about(dataFile, faultPlaceText(*fault.place));
}

std::string studiesText(const ClassicSheet& sheet) {
  if (sheet.lines.empty()) return {};
  const auto rightAligned = [](std::size_t value, std::size_t width) {
    std::string text = std::to_string(value);
    // Pads but never cuts: a number wider than the column pushes the rest to the right. The test
    // also keeps the unsigned subtraction from wrapping around.
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
  };
  std::string text = "\n研究    資料檔行號  名稱\n";
  for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
    text += rightAligned(i + 1, 4) + "    " + rightAligned(sheet.lines[i], 10);
    // There may be fewer labels than lines; a study without one ends after its line number.
    if (i < sheet.labels.size()) text += "  " + sheet.labels[i];
    text += '\n';
  }
  return text;
}

ExportRunStart runStart(const LoadedStudies& studies, const std::string& dataFile,
                        AnalysisKind kind) {
  const Analysis& a = *studies.analysis;
  ExportRunStart start;
  start.labels = studies.sheet.labels;
  start.lines = studies.sheet.lines;
  start.dataFile = dataFile;
  start.analysis = kindName(kind);
  const bool correlation = kind == AnalysisKind::correlations;
  start.inputColumns = correlation
                           ? std::vector<std::string_view>{"r", "n1", "n2"}
                           : std::vector<std::string_view>{"m1", "m2", "s1", "s2", "n1", "n2"};
  // Cells count from 1 and the inputs end at column 6. Correlations use columns 4 to 6, two-group
  // data 1 to 6, so 7 - first is 3 or 6, the same as the number of inputColumns. Ten studies give
  // 30 or 60 values.
  const int first = correlation ? 4 : 1;
  start.studies = a.k();
  start.input.reserve(static_cast<std::size_t>(a.k() * (7 - first)));
  // Study by study, with the columns in the order of inputColumns; a reader of the flat list
  // relies on that order.
  for (int i = 1; i <= a.k(); ++i) {
    for (int column = first; column <= 6; ++column) start.input.push_back(a.table.cell(i, column));
  }
  return start;
}

std::string withExtension(const std::string& fileName, std::string_view extension) {
  const std::size_t dot = fileName.rfind('.');
  // Only the last extension goes: data.v2.txt with .csv gives data.v2.csv. A name without a dot,
  // or whose only dot comes first, is kept whole, so .study gives .study.csv.
  const std::string stem =
      dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  return stem + std::string(extension);
}

int runLegacyAnalysis(CommandSession& session, std::string_view subcommand,
                      const LegacyAnalysisOptions& options, const OutputRule& rule,
                      const std::function<std::unique_ptr<OutputWriter>()>& newWriter) {
  std::string problem;
  // Parsed here just for its problem, so that a bad mapping is one usage error before any output
  // is planned instead of a failure repeated for each file.
  if (!options.columns.empty()) parseColumnMapping(options.columns, options.layout(), &problem);
  if (!problem.empty()) return usageError(session, subcommand, problem);
  const std::vector<PlannedOutput> outputs =
      planOutputs(rule, options.dataFiles, options.output, &problem);
  // problem was still empty before planOutputs, so text in it now comes from the planning.
  if (!problem.empty()) return usageError(session, subcommand, problem);
  return writeOutputs(session, outputs, newWriter);
}

}  // namespace zelvant
