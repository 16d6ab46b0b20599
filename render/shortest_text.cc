#include "render/shortest_text.h"

#include <dragonbox/dragonbox.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/digit_words.h"

namespace zelvant {
namespace {

constexpr std::uint32_t kNineDigits = 100000000;  // 10^8, the least 9-digit number

// A whole number below 10^8: its digits without leading zeros ("0" for 0).
char* writeWholeNumber(char* at, std::uint32_t n) {
  const std::uint64_t values = eightDigitValues(n);
  // The first digit that is not 0 is the lowest byte that is not; the last
  // digit is written in any case.
  const auto leadingZeros =
      static_cast<unsigned>(std::countr_zero(values | std::uint64_t{1} << 56)) / 8;
  store8(at, (values >> (8 * leadingZeros)) | kZeroCharacters);
  return at + 8 - leadingZeros;
}

// A whole float, with its exact digits (below 10^14 where it is written so).
char* writeWholeNumber(char* at, float magnitude) {
  if (magnitude < static_cast<float>(kNineDigits)) {
    return writeWholeNumber(at, static_cast<std::uint32_t>(magnitude));
  }
  return std::to_chars(at, at + kShortestTextRoom - 1, static_cast<std::uint64_t>(magnitude)).ptr;
}

// "e+05", "e-45": the exponent of the first digit, -45 to 38, as the 4
// characters of a word.
std::uint32_t exponentText(int exponent) {
  const auto magnitude = static_cast<std::uint32_t>(std::abs(exponent));
  // The last two of its four digits, as characters.
  const std::uint32_t twoDigits = (kFourDigitValues[magnitude] >> 16) | 0x3030;
  return std::uint32_t{'e'} | static_cast<std::uint32_t>(exponent < 0 ? '-' : '+') << 8 |
         twoDigits << 16;
}

}  // namespace

char* writeShortestText(char* at, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  *at = '-';
  at += bits >> 31;
  constexpr std::uint32_t kExponentBits = 0x7f800000;
  if ((bits & kExponentBits) == kExponentBits) {  // an infinity or a NaN
    std::copy_n((bits & 0x007fffff) == 0 ? "inf" : "nan", 3, at);
    return at + 3;
  }
  const float magnitude = std::bit_cast<float>(bits & 0x7fffffff);
  // A whole number below 10^5 (a group size), zero included, has its digits,
  // whatever its shortest significand: five characters are never more than
  // the exponent form.
  if (magnitude < 1e5f) {
    const auto whole = static_cast<std::uint32_t>(magnitude);
    if (static_cast<float>(whole) == magnitude) return writeWholeNumber(at, whole);
  }
  // magnitude = significand · 10^exponent, the significand with the fewest
  // digits that reads back to the value (the trailing zeros apart), at most 9
  // digits. The reading rounds to nearest, ties to even, as std::to_chars
  // assumes. The plain form of that policy takes the interval's kind from the
  // significand's parity without a branch; the static-boundary form branches
  // on it, and the parity of the values of a run is as good as random (it
  // executes a few instructions less but mispredicts more: slower).
  // Trailing zeros are left in: they are counted from the digits' word below.
  // A significand of 9 digits has none (it comes from Dragonbox's smaller
  // divisor, which it reaches only when no shorter one fits).
  const auto decimal = jkj::dragonbox::to_decimal(
      magnitude, jkj::dragonbox::policy::sign::ignore,
      jkj::dragonbox::policy::trailing_zero::ignore,
      jkj::dragonbox::policy::decimal_to_binary_rounding::nearest_to_even);
  // The digits: the first as a character, the others (up to 8) as the
  // characters of a word, followed by '0's.
  char lead = 0;
  std::uint64_t rest = 0;
  int count = 0;
  int exponent = decimal.exponent;  // of the last digit
  if (decimal.significand < kNineDigits) {
    const std::uint64_t values = eightDigitValues(decimal.significand);
    // The leading zeros are the low bytes that are 0, the trailing zeros the
    // high ones (the significand is not 0, so there are at most 7 of each;
    // the "& 63" keeps the shift within the word, as the machine's shift does
    // anyway).
    const int leadingZeros = std::countr_zero(values) / 8;
    const int trailingZeros = std::countl_zero(values) / 8;
    const std::uint64_t digits = values >> ((8 * leadingZeros) & 63);
    lead = static_cast<char>('0' + (digits & 0xff));
    rest = (digits >> 8) | kZeroCharacters;
    count = 8 - leadingZeros - trailingZeros;
    exponent += trailingZeros;
  } else {
    lead = static_cast<char>('0' + decimal.significand / kNineDigits);
    rest = eightDigitValues(decimal.significand % kNineDigits) | kZeroCharacters;
    count = 9;
  }
  const int first = exponent + count - 1;  // the exponent of the first digit

  // The fixed form when it is no longer than the exponent form
  // (d.ddde+XX, count + 5 characters, or de+XX for one digit).
  if (exponent >= 0) {
    // A whole number: std::to_chars writes its exact digits, not the
    // shortest ones followed by zeros (33554592, not 33554590).
    if (exponent <= (count > 1 ? 5 : 4)) return writeWholeNumber(at, magnitude);
  } else if (first >= 0) {  // the point among the digits
    at[0] = lead;
    store8(at + 1, withPoint(rest, first));
    at[9] = static_cast<char>(rest >> 56);  // the last one (of 9), which withPoint drops
    return at + count + 1;
  } else if (first >= (count > 1 ? -4 : -3)) {  // below 1: "0.", at most three zeros, the digits
    constexpr std::uint64_t kZeroPoint = (kZeroCharacters & ~std::uint64_t{0xff00}) | '.' << 8;
    store8(at, kZeroPoint);  // "0.000000"
    char* const digits = at + 1 - first;
    digits[0] = lead;
    store8(digits + 1, rest);
    return digits + count;
  }
  // d.ddde±XX, or de±XX.
  at[0] = lead;
  at[1] = '.';
  store8(at + 2, rest);
  char* const end = at + count + (count > 1 ? 1 : 0);
  const std::uint32_t exponentCharacters = exponentText(first);
  std::memcpy(end, &exponentCharacters, 4);
  return end + 4;
}

std::string shortestText(float value) {
  char buffer[kShortestTextRoom];
  return std::string(buffer, writeShortestText(buffer, value));
}

}  // namespace zelvant
