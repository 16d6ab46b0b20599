// The command line of the zelvant command: subcommands, options and data
// files, parsed with CLI11; help texts and usage errors in the system's
// language.
#ifndef ZELVANT_COMMAND_OPTIONS_H_
#define ZELVANT_COMMAND_OPTIONS_H_

#include <string>
#include <string_view>
#include <vector>

namespace zelvant {

enum class Subcommand { none, report, text, exportRecords, page, menu };
// The subcommand as typed ("report", "export").
std::string_view subcommandName(Subcommand subcommand);
enum class AnalysisKind { directional, nonDirectional, correlations };
enum class ExportFormat { csv, json };

struct CommandOptions {
  Subcommand subcommand = Subcommand::none;
  AnalysisKind kind = AnalysisKind::directional;
  ExportFormat format = ExportFormat::csv;
  std::vector<std::string> dataFiles;  // as given
  std::string output;                  // -o: a file, a directory, "-"; empty: the default
};

// What parsing the command line gave: options to run, or a text to print and
// an exit status (help and version: 0 on standard output; a usage error: 2,
// one line on standard error). Texts are UTF-8.
struct ParsedCommandLine {
  bool run = false;
  CommandOptions options;
  int exitStatus = 0;
  std::string standardOutput;
  std::string standardError;
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_OPTIONS_H_
