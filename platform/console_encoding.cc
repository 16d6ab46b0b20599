/*
 * Finds character boundaries from lead bytes alone and picks the encoding, the setting before the
 * locale. The bytes after a lead are not looked at, so callers check or cap the length themselves.
 */
#include "platform/console_encoding.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zelvant {
namespace {

std::string lowerCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

int characterLength(unsigned char lead, ConsoleEncoding encoding) {
  if (encoding == ConsoleEncoding::big5) return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

void removeLastCharacter(std::string& text, ConsoleEncoding encoding) {
  // Walks from the front, since a Big5 trail byte may look like a letter or a lead byte. For A4 41
  // 42 the last character starts at 2, so only 42 goes; an empty text stays empty.
  std::size_t last = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    last = pos;
    pos +=
        static_cast<std::size_t>(characterLength(static_cast<unsigned char>(text[pos]), encoding));
  }
  text.erase(std::min(last, text.size()));
}

ConsoleEncoding chooseConsoleEncoding(const char* setting, const char* codeset,
                                      std::string* warning) {
  if (setting != nullptr && *setting != '\0') {
    const std::string value = lowerCased(setting);
    if (value == "utf-8" || value == "utf8") return ConsoleEncoding::utf8;
    if (value == "big5") return ConsoleEncoding::big5;
    if (warning != nullptr) {
      *warning = "ZELVANT_CONSOLE_ENCODING: unknown value \"" + std::string(setting) +
                 "\" (utf-8 or big5); using the locale's character set";
    }
  }
  // The prefix is enough, so "BIG5-HKSCS" also chooses Big5.
  if (codeset != nullptr && lowerCased(codeset).starts_with("big5")) return ConsoleEncoding::big5;
  return ConsoleEncoding::utf8;
}

}  // namespace zelvant
