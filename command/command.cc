#include "command/command.h"

#include <memory>
#include <optional>
#include <string>

#include "command/analyze.h"
#include "command/options.h"
#include "command/outputs.h"
#include "config/programs.h"
#include "engine/loader.h"
#include "engine/memo.h"
#include "engine/number_formatter.h"
#include "engine/report.h"
#include "engine/report_writer.h"
#include "engine/run_time_error.h"
#include "launcher/launcher.h"
#include "page/page_export.h"
#include "platform/big5.h"
#include "platform/command_environment.h"
#include "platform/console_output.h"
#include "platform/file_system.h"
#include "platform/sound.h"
#include "platform/system_clock.h"
#include "platform/system_console.h"
#include "render/csv_export.h"
#include "render/json_export.h"
#include "render/utf8_text.h"
#include "zelvant/version.h"

namespace zelvant {
namespace {

constexpr int kExitUsage = 2;
constexpr std::string_view kFieldOverflowMessage = "資料超出位數,導致格式失效!";
constexpr std::string_view kWriteFailedMessage = "路徑或檔案存取錯誤";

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

// Messages go to standard error in the terminal's encoding.
class Messages {
 public:
  explicit Messages(ConsoleEncoding encoding) : encoding_(encoding) {}
  void line(std::string_view utf8) {
    std::string text(utf8);
    text += '\n';
    writeStandardError(encoding_ == ConsoleEncoding::big5 ? toBig5(text) : text);
  }
  ConsoleEncoding encoding() const { return encoding_; }

 private:
  ConsoleEncoding encoding_;
};

// What the loader's console shows: its echo nothing (not even a transcript
// is made of it), a message that rejects the data file a line on standard
// error with the data file's name before it.
class MessagesOnlyOutput final : public ConsoleOutput {
 public:
  explicit MessagesOnlyOutput(std::string dataFile) : dataFile_(std::move(dataFile)) {}
  void endingMessage(std::string_view text) override {
    std::string line = "zelvant: " + dataFile_ + ": ";
    line += text;
    line += '\n';
    writeStandardError(line);
  }

 private:
  std::string dataFile_;
};

std::unique_ptr<Console> quietConsole(ConsoleEncoding encoding, const std::string& dataFile) {
  return std::make_unique<Console>(encoding, std::make_unique<MessagesOnlyOutput>(dataFile),
                                   nullptr);
}

// A progress line on standard error, on a terminal only, once the run has
// taken a second (or the delay its environment sets).
class Progress {
 public:
  explicit Progress(std::size_t files)
      : files_(files),
        shown_(standardErrorIsTerminal()),
        delay_(progressDelaySeconds()),
        start_(monotonicSeconds()) {}
  ~Progress() {
    if (drawn_) writeStandardError("\r\x1b[K");
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void starting(std::size_t index, const std::string& dataFile) {
    if (!shown_ || monotonicSeconds() - start_ < delay_) return;
    writeStandardError("\r\x1b[Kzelvant: " + std::to_string(index + 1) + "/" +
                       std::to_string(files_) + " " + dataFile);
    drawn_ = true;
  }
  // Before a message: the line is cleared so the message starts in column 1.
  void clear() {
    if (drawn_) writeStandardError("\r\x1b[K");
  }

 private:
  std::size_t files_;
  bool shown_;
  bool drawn_ = false;
  double delay_;
  double start_;
};

// The input records as loaded, for the export.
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

class CommandRun {
 public:
  CommandRun(const CommandOptions& options, const OutputPlan& plan, Messages& messages,
             FileSystem& files)
      : options_(options), plan_(plan), messages_(messages), files_(files) {}

  int run() {
    std::unique_ptr<ExportWriter> exporter;
    std::unique_ptr<OutputFile> exportFile;
    if (exportsRecords() && collectsAll()) {
      exportFile = open(plan_.standardOutput ? "" : plan_.file);
      if (!exportFile) return 1;
      exporter = makeExporter(*exportFile);
    }
    Progress progress(options_.dataFiles.size());
    for (std::size_t i = 0; i < options_.dataFiles.size(); ++i) {
      progress.starting(i, options_.dataFiles[i]);
      progress_ = &progress;
      if (!analyse(options_.dataFiles[i], exporter.get())) status_ = 1;
    }
    progress_ = nullptr;
    progress.clear();
    if (exporter) {
      exporter->finish();
      if (!commit(*exportFile, plan_.file)) status_ = 1;
    }
    const bool text = options_.subcommand == Subcommand::text && collectsAll();
    if (text && !deliver(combined_, plan_.standardOutput ? "" : plan_.file)) status_ = 1;
    return status_;
  }

 private:
  // Whether the outputs of all data files form one stream (standard output
  // or one file); else each data file has its own file.
  bool collectsAll() const { return plan_.standardOutput || plan_.oneFile; }

  // Whether the run's outputs are written from the records of its fields
  // (the export and the page).
  bool exportsRecords() const {
    return options_.subcommand == Subcommand::exportRecords ||
           options_.subcommand == Subcommand::page;
  }

  // An export writer whose bytes go into `file` as they come (a page's at the
  // end of each run).
  std::unique_ptr<ExportWriter> makeExporter(OutputFile& file) {
    pageFile_ = &file;
    if (options_.subcommand == Subcommand::page) {
      const DateTimeText now = SystemClock().now();
      return std::make_unique<page::PageExport>(pageBytes_, now.date + " " + now.time,
                                                kSuiteVersion);
    }
    ExportSink sink = [this, &file](std::string_view bytes) {
      if (!file.append(bytes)) writeFailed_ = true;
    };
    if (options_.format == ExportFormat::json) {
      return std::make_unique<JsonExport>(std::move(sink), kSuiteVersion);
    }
    return std::make_unique<CsvExport>(std::move(sink));
  }

  // Commits `file` (path "" for standard output); false with the message
  // when it or a write into it failed.
  bool commit(OutputFile& file, const std::string& path) {
    if (!writeFailed_ && file.commit()) return true;
    file.abandon();
    writeFailed_ = false;
    messages_.line("zelvant: " + (path.empty() ? std::string() : path + ": ") +
                   std::string(kWriteFailedMessage));
    return false;
  }

  void message(const std::string& dataFile, std::string_view text) {
    if (progress_) progress_->clear();
    messages_.line("zelvant: " + dataFile + ": " + std::string(text));
  }

  // Standard output (path "") or a file that replaces `path` when complete;
  // null when it cannot be written (the message is written).
  std::unique_ptr<OutputFile> open(const std::string& path) {
    std::unique_ptr<OutputFile> file =
        path.empty() ? files_.standardOutput() : files_.createReplacing(path);
    if (!file) messages_.line("zelvant: " + path + ": " + std::string(kWriteFailedMessage));
    return file;
  }

  // Writes `bytes` to standard output (path "") or to the file `path`.
  bool deliver(std::string_view bytes, const std::string& path) {
    std::unique_ptr<OutputFile> file = open(path);
    if (!file) return false;
    if (file->append(bytes) && file->commit()) return true;
    messages_.line("zelvant: " + (path.empty() ? std::string() : path + ": ") +
                   std::string(kWriteFailedMessage));
    return false;
  }

  std::string ownOutputName(const std::string& dataFile) const {
    return outputName(options_, dataFile, plan_.besideData ? "" : plan_.directory);
  }

  // Loads one data file and writes its outputs. False when it was rejected,
  // a fault ended its report or an output could not be written.
  bool analyse(const std::string& dataFile, ExportWriter* sharedExporter) {
    const ProgramConfig& config = configOf(options_.kind);
    const std::string target = collectsAll() ? plan_.file : ownOutputName(dataFile);
    if (!target.empty() && files_.sameFile(dataFile, target)) {
      message(dataFile, "輸出檔與資料檔相同,資料檔不會被覆蓋,請更改輸出檔名");
      return false;
    }
    SilentSpeaker speaker;
    std::unique_ptr<Console> console = quietConsole(messages_.encoding(), dataFile);
    std::unique_ptr<Analysis> analysis;
    try {
      analysis = loadStudyTable(config, files_, dataFile, *console, speaker);
    } catch (const RunTimeFault& fault) {
      message(dataFile, messageText(fault.error));
      return false;
    } catch (const ProgramEnd&) {
      return false;  // the loader's message is written
    } catch (const FieldOverflow&) {
      message(dataFile, kFieldOverflowMessage);
      return false;
    }
    Memo memo(analysis->k());
    analysis->memo = &memo;

    // The text or the export of this data file alone, or of all of them.
    std::string own;
    std::string& bytes = collectsAll() ? combined_ : own;
    Utf8TextRendering text(bytes);
    std::unique_ptr<OutputFile> ownFile;
    std::unique_ptr<ExportWriter> ownExporter;
    ExportWriter* exporter = sharedExporter;
    if (exportsRecords() && !exporter) {
      ownFile = open(target);
      if (!ownFile) return false;
      ownExporter = makeExporter(*ownFile);
      exporter = ownExporter.get();
    }
    std::unique_ptr<Report> report;
    if (options_.subcommand == Subcommand::report) {
      std::unique_ptr<OutputFile> file = open(plan_.standardOutput ? "" : target);
      if (!file) return false;
      report = std::make_unique<Report>(std::move(file));
    } else if (options_.subcommand == Subcommand::text) {
      report = std::make_unique<Report>(text);
    } else {
      report = std::make_unique<Report>(*exporter);
      exporter->startRun(runStart(*analysis, dataFile, options_.kind));
    }

    std::optional<ExportFault> fault;
    try {
      writeAndCloseReport(*analysis, *report);
    } catch (const RunTimeFault& error) {
      fault = ExportFault{std::string(messageText(error.error)), error.place, report->lineNumber(),
                          report->columnNumber()};
    } catch (const FieldOverflow&) {
      fault = ExportFault{std::string(kFieldOverflowMessage), std::nullopt, report->lineNumber(),
                          report->columnNumber()};
      if (report->hasNextPlace()) fault->place = report->nextPlace();
    }
    if (exporter) {
      exporter->endRun(fault);
      // A page is written whole when its run ends.
      if (!pageBytes_.empty() && !pageFile_->append(pageBytes_)) writeFailed_ = true;
      pageBytes_.clear();
    }
    bool ok = true;
    if (ownExporter) {
      ownExporter->finish();
      ok = commit(*ownFile, target);
    } else if (options_.subcommand == Subcommand::text && !collectsAll()) {
      ok = deliver(own, target);
    }
    if (fault) {
      message(dataFile, fault->message);
      if (fault->place) message(dataFile, faultPlaceText(*fault->place));
      return false;
    }
    return ok;
  }

  const CommandOptions& options_;
  const OutputPlan& plan_;
  Messages& messages_;
  FileSystem& files_;
  std::string combined_;  // the text of every data file, for one stream
  bool writeFailed_ = false;
  std::string pageBytes_;           // the page of the run being written
  OutputFile* pageFile_ = nullptr;  // where it goes
  Progress* progress_ = nullptr;
  int status_ = 0;
};

}  // namespace

int runZelvantCommand(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "analyze") return runAnalyzeCommand(argc - 1, argv + 1);
  const ParsedCommandLine parsed = parseCommandLine(argc, argv);
  Messages messages(systemConsoleEncoding());
  const auto encoded = [&](const std::string& text) {
    return messages.encoding() == ConsoleEncoding::big5 ? toBig5(text) : text;
  };
  if (!parsed.run) {
    if (!parsed.standardOutput.empty()) writeConsoleBytes(1, encoded(parsed.standardOutput));
    if (!parsed.standardError.empty()) writeStandardError(encoded(parsed.standardError));
    return parsed.exitStatus;
  }
  const CommandOptions& options = parsed.options;
  if (options.subcommand == Subcommand::menu) return runLauncher();
  std::string problem;
  const OutputPlan plan = planOutputs(options, &problem);
  if (!problem.empty()) {
    messages.line("zelvant: " + problem + "(請執行 zelvant " +
                  std::string(subcommandName(options.subcommand)) + " --help 查看用法)");
    return kExitUsage;
  }
  std::unique_ptr<FileSystem> files = makeSystemFileSystem();
  CommandRun run(options, plan, messages, *files);
  return run.run();
}

}  // namespace zelvant
