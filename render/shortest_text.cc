#include "render/shortest_text.h"

#include <dragonbox/dragonbox.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zelvant {
namespace {

constexpr std::uint32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

// The number of decimal digits of `n`.
int digitCount(std::uint32_t n) {
  // bit_width · log10(2) is the count or one more.
  const int guess = (std::bit_width(n) * 1233) >> 12;
  return guess + 1 - (n < kPowersOfTen[guess] ? 1 : 0);
}

// Writes `n` < 10^Length as exactly Length digits (with leading zeros) at
// `at`, two digits at a time from the right.
template <int Length>
void writeDigitsOf(char* at, std::uint32_t n) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if constexpr (Length >= 2) {
    std::memcpy(at + Length - 2, kPairs + std::size_t{2} * (n % 100), 2);
    writeDigitsOf<Length - 2>(at, n / 100);
  } else if constexpr (Length == 1) {
    *at = static_cast<char>('0' + n);
  }
}

// The same for a length from 1 to 9 known only at run time.
void writeDigits(char* at, std::uint32_t n, int length) {
  using Writer = void (*)(char*, std::uint32_t);
  static constexpr Writer kWriters[] = {
      writeDigitsOf<0>, writeDigitsOf<1>, writeDigitsOf<2>, writeDigitsOf<3>, writeDigitsOf<4>,
      writeDigitsOf<5>, writeDigitsOf<6>, writeDigitsOf<7>, writeDigitsOf<8>, writeDigitsOf<9>};
  kWriters[length](at, n);
}

}  // namespace

char* writeShortestText(char* at, float value) {
  if (!std::isfinite(value) || value == 0.0f) {
    return std::to_chars(at, at + kShortestTextRoom, value).ptr;
  }
  // A whole number below 10^5 (a group size) has its digits, whatever its
  // shortest significand: five characters are never more than the exponent
  // form.
  const float magnitude = std::fabs(value);
  if (magnitude < 1e5f && magnitude == std::trunc(magnitude)) {
    if (value < 0) *at++ = '-';
    const auto n = static_cast<std::uint32_t>(magnitude);
    const int length = digitCount(n);
    writeDigits(at, n, length);
    return at + length;
  }
  // value = ±significand · 10^exponent, the significand with the fewest
  // digits that reads back to value (no trailing zeros), at most 9 digits.
  const auto decimal = jkj::dragonbox::to_decimal(value);
  if (decimal.is_negative) *at++ = '-';
  const std::uint32_t significand = decimal.significand;
  const int count = digitCount(significand);
  const int exponent = decimal.exponent;
  const int scientificExponent = exponent + count - 1;  // d.ddd·10^scientificExponent
  // A float's scientific exponent has two digits (10^-45 to 10^38).
  const int scientificLength = count + (count > 1 ? 1 : 0) + 4;
  const int fixedLength = exponent >= 0             ? count + exponent
                          : scientificExponent >= 0 ? count + 1
                                                    : 1 - scientificExponent + count;
  if (fixedLength <= scientificLength) {
    if (exponent >= 0) {
      // A whole number: std::to_chars writes its exact digits, not the
      // shortest ones followed by zeros (33554592, not 33554590).
      const auto whole = static_cast<std::uint64_t>(magnitude);
      if (whole >= kPowersOfTen[9]) {
        return std::to_chars(at, at + kShortestTextRoom - 1, whole).ptr;
      }
      const auto n = static_cast<std::uint32_t>(whole);
      const int length = digitCount(n);
      writeDigits(at, n, length);
      return at + length;
    }
    if (scientificExponent >= 0) {  // the point among the digits
      const int wholeDigits = scientificExponent + 1;
      const int fractionDigits = count - wholeDigits;
      const std::uint32_t scale = kPowersOfTen[fractionDigits];
      writeDigits(at, significand / scale, wholeDigits);
      at[wholeDigits] = '.';
      writeDigits(at + wholeDigits + 1, significand % scale, fractionDigits);
      return at + count + 1;
    }
    // Below 1: "0.", at most three zeros, the digits.
    const int zeros = -scientificExponent - 1;
    at[0] = '0';
    at[1] = '.';
    std::fill_n(at + 2, 3, '0');
    writeDigits(at + 2 + zeros, significand, count);
    return at + 2 + zeros + count;
  }
  // d.ddde±XX: the digits one place to the right, then the first before the
  // point.
  writeDigits(at + 1, significand, count);
  at[0] = at[1];
  char* end = at + 1;
  if (count > 1) {
    at[1] = '.';
    end = at + count + 1;
  }
  end[0] = 'e';
  end[1] = scientificExponent < 0 ? '-' : '+';
  writeDigits(end + 2, static_cast<std::uint32_t>(std::abs(scientificExponent)), 2);
  return end + 4;
}

std::string shortestText(float value) {
  char buffer[kShortestTextRoom];
  return std::string(buffer, writeShortestText(buffer, value));
}

std::string shortestDoubleText(double value) {
  char buffer[kShortestTextRoom];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace zelvant
