// zelvant analyze FILE [options]: one meta-analysis of a spreadsheet. The
// analysis itself is analyze::run (pure); the subcommand (command/analyze.cc)
// reads the data file and writes the output through the file system's safe
// replace. Its command line is its own, in the run's language.
#ifndef ZELVANT_COMMAND_ANALYZE_H_
#define ZELVANT_COMMAND_ANALYZE_H_

#include <span>
#include <string>
#include <string_view>

#include "analyze/options.h"

namespace zelvant {

// What the command line of `zelvant analyze` gave: a run, or a text to print
// and an exit status (help: 0 on standard output; a usage error: 2, one line
// on standard error).
struct AnalyzeCommandLine {
  bool run = false;
  analyze::Options options;
  std::string dataFile;
  std::string output;  // -o: a file or "-"; empty: standard output
  int exitStatus = 0;
  std::string standardOutput;
  std::string standardError;
};

// `arguments` are those after "analyze". `zelvantLang` and `locale` choose
// the language when --lang is not given (see analyze::chooseLanguage).
AnalyzeCommandLine parseAnalyzeCommandLine(std::span<const std::string> arguments,
                                           std::string_view zelvantLang, std::string_view locale);

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_ANALYZE_H_
