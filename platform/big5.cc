/*
 * Converts UTF-8 text to Big5 by table lookup, and tests text for ASCII and measures its width
 * without the table. The string form of toBig5 returns ASCII text at once and otherwise lets the
 * buffer form write into a string of the input's size, which it then shortens.
 */
#include "platform/big5.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace zelvant {
namespace {

struct Big5Code {
  std::uint32_t codePoint;
  std::uint16_t big5;
};

constexpr Big5Code kTable[] = {
#include "platform/big5_table.inc"
};

// Decodes one UTF-8 sequence at text[pos]; returns its length (1 for a stray byte).
int decodeUtf8(std::string_view text, std::size_t pos, std::uint32_t* codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || pos + static_cast<std::size_t>(length) > text.size()) {
    *codePoint = lead;
    return 1;
  }
  // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. The
  // bytes CE A3 give 0x0E, then (0x0E << 6) | 0x23 = 0x3A3, the letter Σ.
  std::uint32_t value = lead & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) value = (value << 6) | (byte(pos + i) & 0x3Fu);
  *codePoint = value;
  return length;
}

}  // namespace

bool isAscii(std::string_view text) {
  // Eight bytes at a time: any byte of 0x80 or more sets a high bit.
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    any |= word;
  }
  for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
  // The leftover bytes were ORed into the lowest byte, which this mask covers too.
  return (any & 0x8080808080808080) == 0;
}

std::size_t toBig5(std::string_view utf8, char* out) {
  char* next = out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      *next++ = utf8[pos++];
      continue;
    }
    std::uint32_t codePoint = 0;
    // A sequence of two to four bytes writes at most two and a stray byte writes one, so the
    // output never outgrows the input.
    pos += static_cast<std::size_t>(decodeUtf8(utf8, pos, &codePoint));
    // The binary search needs kTable in ascending order of code point.
    const auto* found = std::lower_bound(
        std::begin(kTable), std::end(kTable), codePoint,
        [](const Big5Code& entry, std::uint32_t cp) { return entry.codePoint < cp; });
    if (found == std::end(kTable) || found->codePoint != codePoint) {
      *next++ = '?';
      continue;
    }
    *next++ = static_cast<char>(found->big5 >> 8);
    *next++ = static_cast<char>(found->big5 & 0xFF);
  }
  return static_cast<std::size_t>(next - out);
}

std::string toBig5(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  std::string out(utf8.size(), '\0');
  out.resize(toBig5(utf8, out.data()));
  return out;
}

int big5Width(std::string_view utf8) {
  int width = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ++width;
    } else if ((byte & 0xC0) != 0x80) {
      width += 2;  // the lead byte of a character; continuation bytes add nothing
    }
  }
  return width;
}

}  // namespace zelvant
