// One subcommand of the zelvant command (report, text, export, page, menu,
// ...). Each is a class in its own file, command/NAME.cc, with its own options
// struct; command/subcommands.cc lists them in the order the help shows them.
// What they share is here and beside: the command line's usage messages
// (command/command_line.h), the session of a run with its messages and file
// system (below), and the planning, writing and safe replacing of outputs
// (command/outputs.h).
#ifndef ZELVANT_COMMAND_SUBCOMMAND_H_
#define ZELVANT_COMMAND_SUBCOMMAND_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command/messages.h"
#include "platform/file_system.h"

namespace CLI {
class App;
}  // namespace CLI

namespace zelvant {

class UsageMessages;

// What a run of a subcommand works with: where its messages go and the file
// system it reads and writes through.
class CommandSession {
 public:
  CommandSession(Messages& messages, FileSystem& files) : messages_(messages), files_(files) {}
  Messages& messages() { return messages_; }
  FileSystem& files() { return files_; }

 private:
  Messages& messages_;
  FileSystem& files_;
};

class Subcommand {
 public:
  virtual ~Subcommand() = default;
  // As typed ("report"), and its line in `zelvant --help`.
  virtual std::string_view name() const = 0;
  virtual std::string_view description() const = 0;
  // Declares the subcommand's options and arguments on `app` (its help flag
  // and footer are set), with the usage message of each that needs its own
  // in `usage`. The parsed values land in the subcommand's options struct.
  virtual void declareOptions(CLI::App& app, UsageMessages& usage) = 0;
  // A subcommand with a command line of its own (its own help, words and
  // usage errors) declares no options: when its name is the first argument,
  // it is given every argument after it and parses them in run(). It is
  // listed in the help; the usage errors name only the others.
  virtual bool hasOwnCommandLine() const { return false; }
  virtual void takeArguments(std::vector<std::string> arguments) { static_cast<void>(arguments); }
  // Runs after a parse that chose this subcommand; the exit status: 0 done,
  // 1 a data file was rejected, a run ended with a fault or an output could
  // not be written, 2 a usage error found only now (its message written).
  virtual int run(CommandSession& session) = 0;
};

// Every subcommand, in the order of the help (command/subcommands.cc).
std::vector<std::unique_ptr<Subcommand>> makeSubcommands();

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_SUBCOMMAND_H_
