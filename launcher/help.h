// The help and the version line of the menu launcher, in the system's
// language: what it asks, which programs it starts and where it finds them.
#ifndef ZELVANT_LAUNCHER_HELP_H_
#define ZELVANT_LAUNCHER_HELP_H_

#include <optional>
#include <string>
#include <string_view>

namespace zelvant {

// The launcher's help; `program` is the name it was started by ("zelvant-menu").
std::string launcherHelp(std::string_view program);

// The name a program was started by: the last component of argv[0] ("main"
// when there is none).
std::string_view startedName(int argc, const char* const* argv);

// Answers a command line that asks for the help or the version: writes it and
// returns the exit status 0. Returns nothing for any other command line.
std::optional<int> answerLauncherInformationRequest(int argc, const char* const* argv);

}  // namespace zelvant

#endif  // ZELVANT_LAUNCHER_HELP_H_
