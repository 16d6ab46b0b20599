// zelvant text: the report as UTF-8 text with LF line ends, on standard
// output by default.
#include <CLI/CLI.hpp>

#include "command/legacy_analysis.h"
#include "render/utf8_text.h"

namespace zelvant {
namespace {

struct TextOptions {
  LegacyAnalysisOptions analysis;
};

// The text of each data file, written into its output when its report ends.
class TextWriter final : public OutputWriter {
 public:
  TextWriter(CommandSession& session, const TextOptions& options)
      : session_(session), options_(options) {}

  bool add(const std::string& dataFile, Output& output) override {
    std::optional<LoadedStudies> studies = loadStudies(session_, options_.analysis, dataFile);
    if (!studies || !output.begin()) return false;
    std::string bytes;
    Utf8TextRendering text(bytes);
    Report report(text);
    const std::optional<ExportFault> fault = writeLegacyReport(*studies, report);
    bytes += studiesText(studies->sheet);
    // The text as far as the report was written, a fault's too.
    if (!output.append(bytes)) return false;
    if (fault) tellFault(session_, dataFile, *fault);
    return !fault;
  }

 private:
  CommandSession& session_;
  const TextOptions& options_;
};

class TextSubcommand final : public Subcommand {
 public:
  std::string_view name() const override { return "text"; }
  std::string_view description() const override {
    return "同一份報表的 UTF-8 文字 (LF 行尾),在 UTF-8 終端機中每欄對齊,預設寫到標準輸出";
  }
  void declareOptions(CLI::App& app, UsageMessages& usage) override {
    declareLegacyAnalysisOptions(
        app, usage, options_.analysis,
        "輸出: 目錄 (放入 名稱.report.txt)、檔案,或 - 代表標準輸出 (預設)");
  }
  int run(CommandSession& session) override {
    OutputRule rule;
    rule.fileName = [](const std::string& fileName) {
      return withExtension(fileName, ".report.txt");
    };
    return runLegacyAnalysis(session, name(), options_.analysis, rule,
                             [&] { return std::make_unique<TextWriter>(session, options_); });
  }

 private:
  TextOptions options_;
};

}  // namespace

std::unique_ptr<Subcommand> makeTextSubcommand() { return std::make_unique<TextSubcommand>(); }

}  // namespace zelvant
