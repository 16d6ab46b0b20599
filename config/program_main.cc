#include "config/program_main.h"

#include <new>
#include <system_error>

#include "config/help.h"
#include "engine/driver.h"
#include "platform/system_console.h"
#include "platform/system_platform.h"

namespace zelvant {

int analysisProgramMain(std::string_view program, const ProgramConfig& config, int argc,
                        char** argv) {
  try {
    if (const auto status = answerInformationRequest(program, config, argc, argv)) return *status;
    SystemPlatform system;
    return runAnalysisProgram(config, processCommandLineArgument(argc, argv, system.encoding()),
                              system.platform());
  } catch (const std::bad_alloc&) {
    // Not even the console could be had: the message in the sources' own
    // encoding, which needs no conversion.
    writeConsoleBytes(2, kOutOfMemoryMessage);
    writeConsoleBytes(2, "\n");
  } catch (const std::system_error&) {
    writeConsoleBytes(2, kOutOfResourcesMessage);
    writeConsoleBytes(2, "\n");
  }
  return kExitFailure;
}

}  // namespace zelvant
