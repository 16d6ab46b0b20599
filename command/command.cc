/*
 * Carries one run of the command from the arguments to an exit status: the command line is parsed
 * into one of the subcommands, then either the text the parse gave is printed or the chosen
 * subcommand runs in a session. The subcommand list owns what parsed.run points to, so it has to
 * live until the run is over. An allocation or system error that gets this far becomes a line on
 * standard error and status 1.
 */
#include "command/command.h"

#include <new>
#include <system_error>

#include "command/command_line.h"
#include "command/messages.h"
#include "command/subcommand.h"
#include "engine/driver.h"
#include "platform/big5.h"
#include "platform/command_environment.h"
#include "platform/file_system.h"
#include "platform/system_console.h"

namespace zelvant {

int runZelvantCommand(int argc, char** argv) {
  try {
    const std::vector<std::unique_ptr<Subcommand>> subcommands = makeSubcommands();
    const ParsedCommandLine parsed = parseCommandLine(argc, argv, subcommands);
    Messages messages(systemConsoleEncoding());
    if (!parsed.run) {
      if (!parsed.standardOutput.empty()) {
        const std::string& text = parsed.standardOutput;
        // The parsed text is UTF-8, so only a Big5 console needs a conversion.
        writeConsoleBytes(1, messages.encoding() == ConsoleEncoding::big5 ? toBig5(text) : text);
      }
      if (!parsed.standardError.empty()) messages.write(parsed.standardError);
      return parsed.exitStatus;
    }
    std::unique_ptr<FileSystem> files = makeSystemFileSystem();
    CommandSession session(messages, *files);
    return parsed.run->run(session);
  } catch (const std::bad_alloc&) {
    // Not even the messages could be had: the message needs no memory.
    writeStandardError("zelvant: ");
    writeStandardError(kOutOfMemoryMessage);
    writeStandardError("\n");
  } catch (const std::system_error&) {
    writeStandardError("zelvant: ");
    writeStandardError(kOutOfResourcesMessage);
    writeStandardError("\n");
  }
  return 1;
}

}  // namespace zelvant
