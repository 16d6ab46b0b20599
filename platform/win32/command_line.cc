/*
 * Takes the command line from Windows in UTF-16 instead of the argv passed in, converts each word
 * to the wanted encoding and leaves the choice to commandLineArgument().
 */
#include "platform/command_line.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h: it needs its types
// clang-format on

#include <vector>

#include "platform/win32/wide_text.h"

namespace zelvant {

CommandLineArgument processCommandLineArgument(int, const char* const*, ConsoleEncoding encoding) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> texts;
  for (int i = 0; words != nullptr && i < count; ++i) texts.push_back(fromWide(words[i], encoding));
  if (words != nullptr) LocalFree(static_cast<HLOCAL>(words));
  std::vector<const char*> argv;
  argv.reserve(texts.size());
  // These pointers lead into the strings of texts, which must stay unchanged until the call below
  // returns.
  for (const std::string& text : texts) argv.push_back(text.c_str());
  return commandLineArgument(static_cast<int>(argv.size()), argv.data(), encoding);
}

}  // namespace zelvant
