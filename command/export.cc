// zelvant export: every printed field of the report as a record, CSV or
// JSON, on standard output by default.
#include <CLI/CLI.hpp>

#include "command/legacy_analysis.h"
#include "render/csv_export.h"
#include "render/json_export.h"
#include "zelvant/version.h"

namespace zelvant {
namespace {

// Filled in by the parse; the writers refer to it, so it must not go away during the run.
struct ExportOptions {
  LegacyAnalysisOptions analysis;
  std::string format;  // "csv" or "json"
};

// The records of every data file of one output, in one document.
class ExportRecordsWriter final : public OutputWriter {
 public:
  // Keeps references only: the session and the subcommand's options must outlive the writer.
  ExportRecordsWriter(CommandSession& session, const ExportOptions& options)
      : session_(session), options_(options) {}

  bool add(const std::string& dataFile, Output& output) override {
    std::optional<LoadedStudies> studies = loadStudies(session_, options_.analysis, dataFile);
    // Loading comes first, so begin() is not called for a rejected file.
    if (!studies || !output.begin()) return false;
    // One exporter serves all files added to this writer, which puts their records in one
    // document. Its sink refers to the Output of the call that created it, so that Output must
    // live until finish.
    if (!exporter_) {
      // The bytes go into the output as they come.
      ExportSink sink = [&output](std::string_view bytes) { output.append(bytes); };
      if (options_.format == "json") {
        exporter_ = std::make_unique<JsonExport>(std::move(sink), kSuiteVersion);
      } else {
        exporter_ = std::make_unique<CsvExport>(std::move(sink));
      }
    }
    Report report(*exporter_);
    exporter_->startRun(runStart(*studies, dataFile, options_.analysis.kind()));
    const std::optional<ExportFault> fault = writeLegacyReport(*studies, report);
    // The run is closed after a fault too, with the fault handed to the exporter; the false result
    // then tells the caller that this file is not complete.
    exporter_->endRun(fault);
    if (fault) tellFault(session_, dataFile, *fault);
    return !fault;
  }

  void finish(Output& output) override {
    static_cast<void>(output);
    // If no file got as far as an exporter, there is no document to end.
    if (exporter_) exporter_->finish();
  }

 private:
  CommandSession& session_;
  const ExportOptions& options_;
  std::unique_ptr<ExportWriter> exporter_;
};

class ExportSubcommand final : public Subcommand {
 public:
  std::string_view name() const override { return "export"; }
  std::string_view description() const override {
    return "報表中每一個印出的數值,一筆一列,CSV 或 JSON,預設寫到標準輸出";
  }
  void declareOptions(CLI::App& app, UsageMessages& usage) override {
    // Declared ahead of --format, so a missing data file is reported before a missing format.
    declareLegacyAnalysisOptions(
        app, usage, options_.analysis,
        "輸出: 目錄 (放入 名稱.csv 或 名稱.json)、檔案,或 - 代表標準輸出 (預設)");
    auto* format = app.add_option("--format", options_.format, "格式: csv (RFC 4180) 或 json")
                       ->required()
                       ->type_name("csv|json")
                       ->check(usage.oneOf({"csv", "json"}, "--format 的值必須是 csv 或 json"));
    usage.whenMissing(format, "缺少 --format (csv 或 json)");
  }
  int run(CommandSession& session) override {
    OutputRule rule;
    // The check on --format lets only csv and json through, so not json means csv here. With json,
    // study1.txt becomes study1.json.
    const std::string extension = options_.format == "json" ? ".json" : ".csv";
    rule.fileName = [extension](const std::string& fileName) {
      return withExtension(fileName, extension);
    };
    return runLegacyAnalysis(session, name(), options_.analysis, rule, [&] {
      return std::make_unique<ExportRecordsWriter>(session, options_);
    });
  }

 private:
  ExportOptions options_;
};

}  // namespace

std::unique_ptr<Subcommand> makeExportSubcommand() { return std::make_unique<ExportSubcommand>(); }

}  // namespace zelvant
