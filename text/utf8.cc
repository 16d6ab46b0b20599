/*
 * Decodes UTF-8 one sequence at a time, and validUtf8 steps through its input by the length the
 * decoder returns.
 */
#include "text/utf8.h"

namespace text {

std::size_t wellFormedLength(std::string_view s, char32_t& codePoint) {
  if (s.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    minimum = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, which would otherwise read past the end; codePoint already holds
  // partial bits when this returns 0.
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  // E0 81 81 passes the byte checks but decodes to 0x41, below 0x800, so it is refused as
  // overlong.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  return length;
}

std::string validUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = wellFormedLength(s, codePoint);
    if (length == 0) {
      out += kReplacementCharacter;
      // Dropping just one byte keeps what follows: E2 41 gives U+FFFD, then "A".
      s.remove_prefix(1);
    } else {
      out.append(s.substr(0, length));
      s.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace text
