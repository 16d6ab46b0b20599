// What the subcommands of the legacy analyses (report, text, export, page)
// share: their options (--test, --correlations, --columns, --sheet, -o and the
// data files), the loading of a data file as the legacy programs load it (or
// of a table whose header names the classic fields), and the writing of its
// report with the fault that may end it.
#ifndef ZELVANT_COMMAND_LEGACY_ANALYSIS_H_
#define ZELVANT_COMMAND_LEGACY_ANALYSIS_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/classic_sheet.h"
#include "command/command_line.h"
#include "command/outputs.h"
#include "command/subcommand.h"
#include "engine/analysis.h"
#include "engine/memo.h"
#include "engine/report.h"
#include "platform/speaker.h"
#include "render/export_run.h"

namespace zelvant {

enum class AnalysisKind { directional, nonDirectional, correlations };

struct LegacyAnalysisOptions {
  std::string test = "directional";
  bool correlations = false;
  std::vector<std::string> dataFiles;  // as given
  std::string output;                  // -o: a file, a directory, "-"; empty: the default
  std::string columns;                 // --columns ROLE=HEADER,... of a table with a header
  std::string sheet;                   // --sheet: an xlsx workbook's sheet

  AnalysisKind kind() const;
  RecordLayout layout() const;
};

// Declares --test, --correlations, -o (its help `outputHelp`) and the data
// files on `app`.
void declareLegacyAnalysisOptions(CLI::App& app, UsageMessages& usage,
                                  LegacyAnalysisOptions& options, std::string_view outputHelp);

// The kind as the export names it ("directional", "non-directional",
// "correlations").
std::string_view kindName(AnalysisKind kind);

// A data file loaded, with the memo of its fast evaluation; for a table with
// a header, its studies' labels and lines.
struct LoadedStudies {
  // The analysis's speaker (a selector fault beeps it), silent here; held as
  // long as the analysis.
  std::unique_ptr<Speaker> speaker;
  std::unique_ptr<Analysis> analysis;
  std::unique_ptr<Memo> memo;
  ClassicSheet sheet;
};

// Loads `dataFile` as the legacy program of the options' kind does, or a
// table whose header names the classic fields as the same records (its rows
// left out for empty cells are named); nullopt when it is rejected (its
// message is written).
std::optional<LoadedStudies> loadStudies(CommandSession& session,
                                         const LegacyAnalysisOptions& options,
                                         const std::string& dataFile);

// After the text of a table with a header: which study is which (study,
// line in the data file, label); empty for the legacy number lines.
std::string studiesText(const ClassicSheet& sheet);

// Writes the report of `studies` into `report` and closes it; the fault that
// ended it, if one did (the report then holds what was written before it).
// A run the engine ends of its own (ProgramEnd: a programming error no input
// causes) is a fault too, with its own message: the run ends with status 1,
// as the legacy program does.
std::optional<ExportFault> writeLegacyReport(LoadedStudies& studies, Report& report);

// The messages of a fault that ended the run of `dataFile`: the system's
// message and, when it has one, its place.
void tellFault(CommandSession& session, const std::string& dataFile, const ExportFault& fault);

// The input records as loaded, for the exports and the page, with the labels
// and lines of a table with a header.
ExportRunStart runStart(const LoadedStudies& studies, const std::string& dataFile,
                        AnalysisKind kind);

// The file name of a data file's output with the extension `extension`
// instead of its last one (".html" gives "study1.html" of "study1.txt").
std::string withExtension(const std::string& fileName, std::string_view extension);

// Plans the outputs of `options` under `rule` and writes them, each data file
// with a writer from `newWriter`; the exit status (2 for a usage problem of
// -o).
int runLegacyAnalysis(CommandSession& session, std::string_view subcommand,
                      const LegacyAnalysisOptions& options, const OutputRule& rule,
                      const std::function<std::unique_ptr<OutputWriter>()>& newWriter);

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_LEGACY_ANALYSIS_H_
