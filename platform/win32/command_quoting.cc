/*
 * Quotes a word in one pass, holding back each run of backslashes until the next character shows
 * whether it must be doubled.
 */
#include "platform/win32/command_quoting.h"

namespace zelvant {

std::wstring quotedCommandWord(std::wstring_view word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
    return std::wstring(word);
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // The closing quote follows these: a word ending in one backslash gets two.
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

}  // namespace zelvant
