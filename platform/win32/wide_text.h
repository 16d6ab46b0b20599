// Text between the program's byte strings and the UTF-16 of the Windows API.
// The program's names and texts are bytes in the console's encoding (UTF-8 or
// Big5); every name handed to the system, and every text shown on a console,
// goes through UTF-16 here.
#ifndef ZELVANT_PLATFORM_WIN32_WIDE_TEXT_H_
#define ZELVANT_PLATFORM_WIN32_WIDE_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace zelvant {

// The encoding of the program's names; the system console sets it once when
// it chooses its encoding (UTF-8 until then).
void setNameEncoding(ConsoleEncoding encoding);
ConsoleEncoding nameEncoding();

// `text` in UTF-16; nullopt when it is no valid text of the encoding (such a
// name names no file).
std::optional<std::wstring> toWide(std::string_view text, ConsoleEncoding encoding);
inline std::optional<std::wstring> wideName(std::string_view name) {
  return toWide(name, nameEncoding());
}

// `text` in UTF-16, each byte that starts no valid character becoming U+FFFD
// (for showing a text, never for a name).
std::wstring toWideShown(std::string_view text, ConsoleEncoding encoding);

// UTF-16 in the encoding; a character the encoding lacks becomes "?".
std::string fromWide(std::wstring_view text, ConsoleEncoding encoding);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_WIN32_WIDE_TEXT_H_
