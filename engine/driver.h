// The main routine of the three analysis programs: take the data file name
// from the command line, load the study table, show the progress screen with
// its periodic beep while the report is written, and play the end sweep.
#ifndef ZELVANT_ENGINE_DRIVER_H_
#define ZELVANT_ENGINE_DRIVER_H_

#include <string_view>

#include "engine/program_config.h"
#include "platform/command_line.h"
#include "platform/platform.h"

namespace zelvant {

// Exit statuses: 0 after a complete report, 2 after the usage text, 1 after a
// rejected data file, a refused report name or a run-time fault.
inline constexpr int kExitReport = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The messages of a run that the system's memory or other resources (a
// thread) fail.
inline constexpr std::string_view kOutOfMemoryMessage = "記憶體不足";
inline constexpr std::string_view kOutOfResourcesMessage = "系統資源不足";

// One run on the given argument and platform. Returns the exit status.
int runAnalysisProgram(const ProgramConfig& config, const CommandLineArgument& argument,
                       Platform& platform);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_DRIVER_H_
