/*
 * Hands the arguments unchanged to commandLineArgument, with no platform-specific step in between.
 */
#include "platform/command_line.h"

namespace zelvant {

CommandLineArgument processCommandLineArgument(int argc, const char* const* argv,
                                               ConsoleEncoding encoding) {
  return commandLineArgument(argc, argv, encoding);
}

}  // namespace zelvant
