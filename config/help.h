// The help and the version line of the three analysis programs: what a
// program reads, its record layouts, where its report goes, the settings and
// the exit statuses, in the system's language.
#ifndef ZELVANT_CONFIG_HELP_H_
#define ZELVANT_CONFIG_HELP_H_

#include <optional>
#include <string>
#include <string_view>

#include "engine/program_config.h"

namespace zelvant {

// The help of the analysis program `program` ("zelvant2") built on `config`.
std::string analysisProgramHelp(std::string_view program, const ProgramConfig& config);

// Answers a command line that asks for the help or the version (see
// informationRequest): writes it and returns the exit status 0. Returns
// nothing for any other command line, which is a run.
std::optional<int> answerInformationRequest(std::string_view program, const ProgramConfig& config,
                                            int argc, const char* const* argv);

}  // namespace zelvant

#endif  // ZELVANT_CONFIG_HELP_H_
