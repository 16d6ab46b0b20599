#include "render/utf8_text.h"

#include <cstdint>

namespace zelvant {
namespace {

// The code point of the UTF-8 character at `pos`, and its length in bytes.
std::uint32_t decode(std::string_view s, std::size_t pos, std::size_t* length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const unsigned char lead = byte(0);
  std::size_t n = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (pos + n > s.size()) n = s.size() - pos;
  std::uint32_t cp = n == 2 ? lead & 0x1Fu : n == 3 ? lead & 0x0Fu : lead & 0x07u;
  for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (byte(i) & 0x3Fu);
  *length = n;
  return cp;
}

// Characters that every UTF-8 terminal shows two columns wide: the wide and
// full-width blocks of East Asian scripts.
bool isWide(std::uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Line-drawing characters with a horizontal arm to their right.
bool reachesRight(std::uint32_t cp) {
  switch (cp) {
    case 0x2500:  // ─
    case 0x250C:  // ┌
    case 0x251C:  // ├
    case 0x252C:  // ┬
    case 0x253C:  // ┼
    case 0x2514:  // └
    case 0x2534:  // ┴
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string terminalText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 8);
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      out += utf8[pos++];
      continue;
    }
    std::size_t length = 0;
    const std::uint32_t cp = decode(utf8, pos, &length);
    out.append(utf8.substr(pos, length));
    pos += length;
    if (!isWide(cp)) out += reachesRight(cp) ? "─" : " ";
  }
  return out;
}

void Utf8TextRendering::text(std::string_view utf8) {
  bool ascii = true;
  for (const char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    out_ += utf8;
  } else {
    out_ += terminalText(utf8);
  }
}

void Utf8TextRendering::rule(std::string_view character, int count) {
  const std::string shown = terminalText(character);
  for (int i = 0; i < count; ++i) out_ += shown;
}

}  // namespace zelvant
