// The quoting of one word of a Windows command line, so that the program's
// own parsing (CommandLineToArgvW, the C runtime's argv) gives the word back
// exactly: blanks, quotes, backslashes and every other character.
#ifndef ZELVANT_PLATFORM_WIN32_COMMAND_QUOTING_H_
#define ZELVANT_PLATFORM_WIN32_COMMAND_QUOTING_H_

#include <string>
#include <string_view>

namespace zelvant {

// `word` as it stands when it holds no blank, tab, newline or quote and is
// not empty; else in double quotes, each quote and the backslashes before a
// quote (or before the closing quote) escaped by backslashes.
std::wstring quotedCommandWord(std::wstring_view word);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_WIN32_COMMAND_QUOTING_H_
