// The main of an analysis program: answers a request for the help or the
// version, else builds the real platform and runs the program on it. A lack
// of memory or of another resource of the system before the console exists
// still ends with a message (on standard error) and exit status 1.
#ifndef ZELVANT_CONFIG_PROGRAM_MAIN_H_
#define ZELVANT_CONFIG_PROGRAM_MAIN_H_

#include <string_view>

#include "engine/program_config.h"

namespace zelvant {

// `program` is the program's name ("zelvant2"). Returns the exit status.
int analysisProgramMain(std::string_view program, const ProgramConfig& config, int argc,
                        char** argv);

}  // namespace zelvant

#endif  // ZELVANT_CONFIG_PROGRAM_MAIN_H_
