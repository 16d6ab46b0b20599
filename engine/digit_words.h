// Decimal digits as the bytes of 64-bit words: the building blocks of the
// number texts that are put together a word at a time (the report's number
// text, the export's shortest value text). A word holds up to 8 characters,
// the first one in its lowest byte, as it lies in memory on a little-endian
// machine; one 8-byte store writes them all.
#ifndef ZELVANT_ENGINE_DIGIT_WORDS_H_
#define ZELVANT_ENGINE_DIGIT_WORDS_H_

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zelvant {

static_assert(std::endian::native == std::endian::little, "text words are little-endian");

// Writes the 8 characters of `word` at out[0..8).
inline void store8(char* out, std::uint64_t word) { std::memcpy(out, &word, 8); }

inline constexpr std::uint64_t kZeroCharacters = 0x3030303030303030;  // "00000000"

// The 4 decimal digits of each q < 10^4 as the bytes of a word (values 0..9,
// the first digit in the lowest byte).
inline constexpr auto kFourDigitValues = [] {
  std::array<std::uint32_t, 10000> words{};
  for (std::uint32_t q = 0; q < 10000; ++q) {
    words[q] = (q / 1000) | (q / 100 % 10) << 8 | (q / 10 % 10) << 16 | (q % 10) << 24;
  }
  return words;
}();

// The 8 decimal digits of x < 10^8 as a word of byte values 0..9, the first
// digit in the lowest byte: the digits of its two halves of four. With
// kZeroCharacters or-ed in, the bytes are the characters.
inline std::uint64_t eightDigitValues(std::uint32_t x) {
  return kFourDigitValues[x / 10000] | static_cast<std::uint64_t>(kFourDigitValues[x % 10000])
                                           << 32;
}

// The word with a "." inserted after its first `before` characters (0 ..= 7);
// its last character drops out.
inline std::uint64_t withPoint(std::uint64_t word, int before) {
  const std::uint64_t head = (std::uint64_t{1} << (8 * before)) - 1;
  return (word & head) | (std::uint64_t{'.'} << (8 * before)) | ((word & ~head) << 8);
}

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_DIGIT_WORDS_H_
