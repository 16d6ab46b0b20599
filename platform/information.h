// The answer to --help and --version: a text of the system written to standard
// output in the terminal's encoding, outside the screen model (no clearing, no
// 80 x 25 layout), as a command-line tool prints its help.
#ifndef ZELVANT_PLATFORM_INFORMATION_H_
#define ZELVANT_PLATFORM_INFORMATION_H_

#include <string>
#include <string_view>

#include "platform/console.h"

namespace zelvant {

// "zelvant2 1.0.0": a program's name and the suite's version, with a line end.
std::string versionLine(std::string_view program);

// The bytes that show `utf8Text` (a text of the system, UTF-8 in the sources)
// on a console of `encoding`.
std::string informationBytes(std::string_view utf8Text, ConsoleEncoding encoding);

// Writes `utf8Text` to standard output in the encoding of the system's console
// (ZELVANT_CONSOLE_ENCODING or the locale).
void writeInformation(std::string_view utf8Text);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_INFORMATION_H_
