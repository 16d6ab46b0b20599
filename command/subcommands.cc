// The registry of the subcommands: each is defined in its own file; a new
// one is its file, its factory's declaration and its line in the list.
#include "command/subcommand.h"

namespace zelvant {

std::unique_ptr<Subcommand> makeReportSubcommand();
std::unique_ptr<Subcommand> makeTextSubcommand();
std::unique_ptr<Subcommand> makeExportSubcommand();
std::unique_ptr<Subcommand> makePageSubcommand();
std::unique_ptr<Subcommand> makeMenuSubcommand();
std::unique_ptr<Subcommand> makeAnalyzeSubcommand();

std::vector<std::unique_ptr<Subcommand>> makeSubcommands() {
  std::vector<std::unique_ptr<Subcommand>> all;
  for (const auto make : {makeReportSubcommand, makeTextSubcommand, makeExportSubcommand,
                          makePageSubcommand, makeMenuSubcommand, makeAnalyzeSubcommand}) {
    all.push_back(make());
  }
  return all;
}

}  // namespace zelvant
