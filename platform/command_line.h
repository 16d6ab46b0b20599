// The command-line argument of an analysis program, and the requests for the
// program's help or version that every program of the suite answers.
#ifndef ZELVANT_PLATFORM_COMMAND_LINE_H_
#define ZELVANT_PLATFORM_COMMAND_LINE_H_

#include <string>
#include <string_view>

#include "platform/console.h"

namespace zelvant {

struct CommandLineArgument {
  // The program's arguments joined by single blanks, leading blanks removed
  // (trailing blanks kept): the name the data file is opened by.
  std::string asGiven;
  // asGiven with the letters a to z upper-cased: what the screen shows and
  // what names the report.
  std::string text;
};

CommandLineArgument commandLineArgument(int argc, const char* const* argv,
                                        ConsoleEncoding encoding);

// The argument of this process, from the words the system gave it: on POSIX
// argv; on Windows the words of the wide command line in `encoding` (argv, in
// the ANSI code page, may have lost characters), a character the encoding
// lacks becoming "?".
CommandLineArgument processCommandLineArgument(int argc, const char* const* argv,
                                               ConsoleEncoding encoding);

// What the command line asks for besides a run: the help for one argument
// that is exactly "--help" or "-h", the version for one that is exactly
// "--version". Anything else (also "./--help", or "--help" beside a second
// argument) is none: a data file name, or the launcher's ignored arguments.
enum class InformationRequest { none, help, version };

InformationRequest informationRequest(int argc, const char* const* argv);

// Upper-cases a to z. In Big5 the two bytes of a double-byte character stay
// untouched (its second byte may look like a letter); UTF-8 has no such bytes.
std::string upperCased(std::string_view text, ConsoleEncoding encoding);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_COMMAND_LINE_H_
