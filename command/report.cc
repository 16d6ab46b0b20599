// zelvant report: the Big5 report of each data file, byte for byte the
// legacy program's, beside the data file by default.
#include <CLI/CLI.hpp>

#include "command/legacy_analysis.h"
#include "engine/report_name.h"
#include "platform/command_line.h"

namespace zelvant {
namespace {

struct ReportOptions {
  LegacyAnalysisOptions analysis;
};

// The report of each data file, written into its output as it is computed.
class ReportWriter final : public OutputWriter {
 public:
  ReportWriter(CommandSession& session, const ReportOptions& options)
      : session_(session), options_(options) {}

  bool add(const std::string& dataFile, Output& output) override {
    std::optional<LoadedStudies> studies = loadStudies(session_, options_.analysis, dataFile);
    if (!studies || !output.begin()) return false;
    Report report(output.view());
    const std::optional<ExportFault> fault = writeLegacyReport(*studies, report);
    if (!fault) return true;
    // A write that failed is the output's: the run names it.
    if (!output.writeFailed()) tellFault(session_, dataFile, *fault);
    return false;
  }

 private:
  CommandSession& session_;
  const ReportOptions& options_;
};

class ReportSubcommand final : public Subcommand {
 public:
  std::string_view name() const override { return "report"; }
  std::string_view description() const override {
    return "寫出與舊程式逐位元組相同的 Big5 報表 (.prn),預設放在資料檔旁";
  }
  void declareOptions(CLI::App& app, UsageMessages& usage) override {
    declareLegacyAnalysisOptions(
        app, usage, options_.analysis,
        "輸出: 目錄 (報表以舊程式的名稱放入)、檔案,或 - 代表標準輸出;\n"
        "預設為資料檔旁的舊程式報表名稱 (data/study1.txt -> data/STUDY1.prn)");
  }
  int run(CommandSession& session) override {
    OutputRule rule;
    rule.besideDataByDefault = true;
    rule.severalIntoOneFile = "多個資料檔的報表須以 -o 指定目錄或 -";
    // The legacy rule on the file name alone.
    rule.fileName = [](const std::string& fileName) {
      return reportFileName(
          CommandLineArgument{fileName, upperCased(fileName, ConsoleEncoding::utf8)});
    };
    return runLegacyAnalysis(session, name(), options_.analysis, rule,
                             [&] { return std::make_unique<ReportWriter>(session, options_); });
  }

 private:
  ReportOptions options_;
};

}  // namespace

std::unique_ptr<Subcommand> makeReportSubcommand() { return std::make_unique<ReportSubcommand>(); }

}  // namespace zelvant
