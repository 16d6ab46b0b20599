// The console's character encoding: which one a run uses, and how many bytes
// a character of it takes. Texts of the system are UTF-8 in the sources; the
// console shows them in its own encoding.
#ifndef ZELVANT_PLATFORM_CONSOLE_ENCODING_H_
#define ZELVANT_PLATFORM_CONSOLE_ENCODING_H_

#include <string>

namespace zelvant {

enum class ConsoleEncoding { utf8, big5 };

// The number of bytes of the character that starts with `lead` in the
// encoding (1 for ASCII and for a byte that starts no character).
int characterLength(unsigned char lead, ConsoleEncoding encoding);

// Removes the last whole character of `text` (a line being edited).
void removeLastCharacter(std::string& text, ConsoleEncoding encoding);

// The console's encoding from the setting ZELVANT_CONSOLE_ENCODING (may be
// null) and the locale's character set (may be null). An unknown setting
// gives a warning and the locale's choice.
ConsoleEncoding chooseConsoleEncoding(const char* setting, const char* codeset,
                                      std::string* warning = nullptr);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_CONSOLE_ENCODING_H_
