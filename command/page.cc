// zelvant page: the report as one self-contained HTML page, beside the data
// file by default.
#include <CLI/CLI.hpp>

#include "command/legacy_analysis.h"
#include "page/page_export.h"
#include "platform/system_clock.h"
#include "zelvant/version.h"

namespace zelvant {
namespace {

struct PageOptions {
  LegacyAnalysisOptions analysis;
};

// The page of a data file, written whole when its run ends.
class PageWriter final : public OutputWriter {
 public:
  PageWriter(CommandSession& session, const PageOptions& options)
      : session_(session), options_(options) {}

  bool add(const std::string& dataFile, Output& output) override {
    std::optional<LoadedStudies> studies = loadStudies(session_, options_.analysis, dataFile);
    // The output is begun only after the data file has loaded, so a rejected file leaves an
    // earlier page untouched: commit() on an output never begun replaces nothing.
    if (!studies || !output.begin()) return false;
    if (!page_) {
      const DateTimeText now = SystemClock().now();
      page_ = std::make_unique<page::PageExport>(bytes_, now.date + " " + now.time, kSuiteVersion);
    }
    Report report(*page_);
    page_->startRun(runStart(*studies, dataFile, options_.analysis.kind()));
    const std::optional<ExportFault> fault = writeLegacyReport(*studies, report);
    page_->endRun(fault);
    // The result can be ignored here: a failed write marks the output lost, and its commit() then
    // writes the message and makes the exit status 1.
    output.append(bytes_);
    bytes_.clear();
    // A fault does not abandon the output: what the page holds by then is still put in place,
    // while false makes the exit status 1.
    if (fault) tellFault(session_, dataFile, *fault);
    return !fault;
  }

 private:
  CommandSession& session_;
  const PageOptions& options_;
  // Declared before page_, which writes into it, so that it is destroyed after page_.
  std::string bytes_;  // the page of the run being written
  std::unique_ptr<page::PageExport> page_;
};

class PageSubcommand final : public Subcommand {
 public:
  std::string_view name() const override { return "page"; }
  std::string_view description() const override {
    return "報表的 HTML 頁面:森林圖與各表,單一檔案,不需網路即可開啟,預設放在資料檔旁";
  }
  void declareOptions(CLI::App& app, UsageMessages& usage) override {
    declareLegacyAnalysisOptions(
        app, usage, options_.analysis,
        "輸出: 目錄 (放入 名稱.html)、檔案,或 - 代表標準輸出;\n"
        "預設為資料檔旁的 名稱.html (data/study1.txt -> data/study1.html)");
  }
  int run(CommandSession& session) override {
    OutputRule rule;
    rule.besideDataByDefault = true;
    rule.severalIntoOneFile = "多個資料檔的頁面須以 -o 指定目錄";
    // Two data files with "-o -" are refused as with "-o all.html"; one data file passes either
    // way. Each planned page thus has exactly one input.
    rule.severalIntoStream = rule.severalIntoOneFile;
    rule.fileName = [](const std::string& fileName) { return withExtension(fileName, ".html"); };
    return runLegacyAnalysis(session, name(), options_.analysis, rule,
                             [&] { return std::make_unique<PageWriter>(session, options_); });
  }

 private:
  PageOptions options_;
};

}  // namespace

std::unique_ptr<Subcommand> makePageSubcommand() { return std::make_unique<PageSubcommand>(); }

}  // namespace zelvant
