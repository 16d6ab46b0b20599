// Where the zelvant command writes each data file's output: the rule of -o
// (a directory, a file, "-" for standard output, or the default of each
// subcommand) and the name of an output in a directory.
#ifndef ZELVANT_COMMAND_OUTPUTS_H_
#define ZELVANT_COMMAND_OUTPUTS_H_

#include <string>

#include "command/options.h"

namespace zelvant {

struct OutputPlan {
  bool standardOutput = false;  // everything goes to standard output
  bool oneFile = false;         // everything goes to `file`
  std::string file;
  std::string directory;    // each data file's output goes here under its name
  bool besideData = false;  // each output goes beside its data file (report)
};

// The plan for `options`; empty when -o names one file for several reports
// or names a device or a pipe (a usage error: set in *problem).
OutputPlan planOutputs(const CommandOptions& options, std::string* problem);

// The name of one data file's output in `directory` ("" for the data file's own
// directory): the legacy report name for report (the file name upper-cased to
// its first "." and "prn"), else the file name without its last extension and
// ".report.txt", ".csv" or ".json".
std::string outputName(const CommandOptions& options, const std::string& dataFile,
                       const std::string& directory);

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_OUTPUTS_H_
