// The console of a real run: drawn on the terminal when standard output is
// one, else written as a transcript; replies and keys from standard input.
#ifndef ZELVANT_PLATFORM_SYSTEM_CONSOLE_H_
#define ZELVANT_PLATFORM_SYSTEM_CONSOLE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace zelvant {

// The encoding of the terminal: ZELVANT_CONSOLE_ENCODING, else the character
// set of the locale the environment names (the program's own locale stays
// "C"). An unknown setting is reported once on standard error.
ConsoleEncoding systemConsoleEncoding();

std::unique_ptr<Console> makeSystemConsole(ConsoleEncoding encoding);

// Writes all of `bytes` to fd (1 or 2), serialised with the console's other
// writes; a closed pipe or any other error is ignored.
void writeConsoleBytes(int fd, std::string_view bytes);

// Puts the terminal back into the mode it had before a key or a line was
// read in raw mode (a no-op when it is not in raw mode).
void restoreTerminalMode();

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_SYSTEM_CONSOLE_H_
