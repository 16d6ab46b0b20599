// The command line of the zelvant command, parsed with CLI11: the program's
// own options, one CLI11 subcommand for each Subcommand, help texts and usage
// errors in the system's language.
#ifndef ZELVANT_COMMAND_COMMAND_LINE_H_
#define ZELVANT_COMMAND_COMMAND_LINE_H_

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/subcommand.h"

namespace zelvant {

// The usage messages of the options that have their own, registered by the
// subcommand that declares each: a usage error finds its option from the
// parse (which required option is missing, which check failed), never from
// the error's text.
class UsageMessages {
 public:
  // When the required `option` is missing, the error says `message`.
  void whenMissing(const CLI::Option* option, std::string message);
  // When `option` is given with one it excludes, the error says `message`.
  void whenExcluding(const CLI::Option* option, std::string message);
  // A check that the value is one of `values` (no description in the help);
  // when it is not, the error says `message`.
  CLI::Validator oneOf(std::vector<std::string> values, std::string message);
  // The problem `error` of the subcommand `app` is, when an option registered
  // here caused it.
  std::optional<std::string> problemOf(const CLI::ParseError& error, const CLI::App& app) const;

 private:
  std::vector<std::pair<const CLI::Option*, std::string>> missing_;
  std::vector<std::pair<const CLI::Option*, std::string>> excluding_;
  // The message of the check that failed (checks outlive this object in the
  // CLI11 app, so they share it).
  std::shared_ptr<std::string> failedCheck_ = std::make_shared<std::string>();
};

// What parsing the command line gave: the subcommand to run (its options
// filled in), or a text to print and an exit status (help and version: 0 on
// standard output; a usage error: 2, one line on standard error). Texts are
// UTF-8.
struct ParsedCommandLine {
  Subcommand* run = nullptr;
  int exitStatus = 0;
  std::string standardOutput;
  std::string standardError;
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv,
                                   const std::vector<std::unique_ptr<Subcommand>>& subcommands);

// The hint after a usage error's problem: "(請執行 zelvant NAME --help 查看用法)".
std::string usageHint(std::string_view subcommand);

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_COMMAND_LINE_H_
