#include "text/number.h"

#include <dragonbox/dragonbox.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace text {
namespace {

__extension__ typedef unsigned __int128 Unsigned128;

// "00" to "99", two digits a pair.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The decimal digits of n, the most significant first, at `at`; returns the
// end. Two digits a division, written from the last.
char* writeDigits(char* at, Unsigned128 n) {
  char buffer[40];
  char* const end = buffer + sizeof buffer;
  char* first = end;
  while (n >= 100) {
    const auto pair = static_cast<std::size_t>(n % 100);
    n /= 100;
    first -= 2;
    first[0] = kDigitPairs[2 * pair];
    first[1] = kDigitPairs[2 * pair + 1];
  }
  if (n >= 10) {
    first -= 2;
    first[0] = kDigitPairs[2 * static_cast<std::size_t>(n)];
    first[1] = kDigitPairs[2 * static_cast<std::size_t>(n) + 1];
  } else {
    *--first = static_cast<char>('0' + static_cast<int>(n));
  }
  return std::copy(first, end, at);
}

// 10^0 to 10^19.
constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};

// The count of decimal digits of n (at least one).
int digitCount(std::uint64_t n) {
  // log10(2) is near 1233 / 4096: a first guess from the bits, one below or right.
  const int guess = static_cast<int>(std::bit_width(n | 1)) * 1233 >> 12;
  return guess + (n >= kPowersOfTen[guess] ? 1 : 0);
}

// Two digits of n < 100 at `at`.
void writePair(char* at, std::uint32_t n) { std::memcpy(at, &kDigitPairs[std::size_t{2} * n], 2); }

// The eight digits of n < 10^8 (leading zeros included) as the bytes of a
// word, the first digit in the lowest byte: four pairs from the table.
static_assert(std::endian::native == std::endian::little, "digits stored lowest byte first");
std::uint64_t pairAt(std::uint32_t n) {
  std::uint16_t pair = 0;
  std::memcpy(&pair, &kDigitPairs[std::size_t{2} * n], sizeof pair);
  return pair;
}
std::uint64_t eightDigits(std::uint32_t n) {
  const std::uint32_t high = n / 10000;
  const std::uint32_t low = n % 10000;
  return pairAt(high / 100) | pairAt(high % 100) << 16 | pairAt(low / 100) << 32 |
         pairAt(low % 100) << 48;
}

void store(char* at, std::uint64_t word) { std::memcpy(at, &word, sizeof word); }

// A significand's digits, the first `count` of seventeen: one digit, then
// eight and eight in words (zeros after the last).
struct Digits {
  char first;
  std::uint64_t middle, last;
};

Digits digitsOf(std::uint64_t significand, int count) {
  const std::uint64_t n = significand * kPowersOfTen[17 - count];  // seventeen digits
  const std::uint64_t high = n / 100000000;
  return {static_cast<char>('0' + high / 100000000),
          eightDigits(static_cast<std::uint32_t>(high % 100000000)),
          eightDigits(static_cast<std::uint32_t>(n % 100000000))};
}

// The seventeen characters of `digits` at `at`.
void storeDigits(char* at, const Digits& digits) {
  at[0] = digits.first;
  store(at + 1, digits.middle);
  store(at + 9, digits.last);
}

// A double's bits (std::bit_cast, which the browser build's C++ library lacks).
std::uint64_t bitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The exact value of a whole double below 2^128.
Unsigned128 wholeValue(double magnitude) {
  const auto bits = bitsOf(magnitude);
  const int exponent = static_cast<int>(bits >> 52) - 1075;
  const Unsigned128 significand = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  return exponent >= 0 ? significand << exponent : significand >> -exponent;
}

}  // namespace

ShortestDigits shortestDigits(double value) {
  const double magnitude = std::fabs(value);
  if (!std::isfinite(magnitude) || magnitude == 0) return {};
  // magnitude = significand · 10^exponent with the fewest digits that read
  // back to it (the closest of them to the value).
  const auto decimal = jkj::dragonbox::to_decimal(magnitude, jkj::dragonbox::policy::sign::ignore);
  return {decimal.significand, decimal.exponent};
}

char* writeShortestDouble(char* at, double value) {
  return writeShortestDouble(at, value, shortestDigits(value));
}

char* writeShortestDouble(char* at, double value, const ShortestDigits& decimal) {
  const auto bits = bitsOf(value);
  *at = '-';  // kept by a negative value (no branch on the sign)
  at += bits >> 63;
  constexpr std::uint64_t kExponentBits = 0x7ff0000000000000;
  if ((bits & kExponentBits) == kExponentBits) {  // an infinity or a NaN
    at = std::copy_n((bits & 0x000fffffffffffff) == 0 ? "inf" : "nan", 3, at);
    return at;
  }
  const double magnitude = std::fabs(value);
  if (magnitude == 0) {
    *at++ = '0';
    return at;
  }
  const int count = digitCount(decimal.significand);  // at most 17
  const int exponent = decimal.exponent;              // of the last digit
  const int first = exponent + count - 1;             // of the first digit

  // The fixed form when it is no longer than d.ddde±XX.
  const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (std::abs(first) >= 100 ? 3 : 2);
  int fixedLength = 0;
  if (exponent >= 0) {
    fixedLength = count + exponent;
  } else if (first >= 0) {
    fixedLength = count + 1;
  } else {
    fixedLength = 1 - first + count;  // "0.", the zeros, the digits
  }
  if (fixedLength <= scientificLength && exponent >= 0) {
    // A whole number: its exact digits, not the shortest ones followed by
    // zeros (123456789012345683968, not 123456789012345680000); below 10^22
    // here, so within 128 bits.
    return writeDigits(at, wholeValue(magnitude));
  }
  // The digits go straight to their places in words (a word may reach past
  // the text's end; the room is kShortestDoubleLength).
  const Digits digits = digitsOf(decimal.significand, count);
  if (fixedLength <= scientificLength) {
    if (first > 0) {  // the point after 2 to 16 digits: those, then the rest
      const int whole = first + 1;
      storeDigits(at, digits);
      at[whole] = '.';
      char* const rest = at + whole + 1;
      if (whole <= 8) {
        const int shift = 8 * (whole - 1);
        store(rest, (digits.middle >> shift) | (digits.last << (64 - shift)));
        store(rest + 8, digits.last >> shift);
      } else {
        store(rest, digits.last >> (8 * (whole - 9)));
      }
      return at + count + 1;
    }
    if (first < 0) {
      // "0.", at most three zeros (the exponent form is shorter beyond), the digits.
      std::fill_n(at, 5, '0');
      at[1] = '.';
      at += 1 - first;
      storeDigits(at, digits);
      return at + count;
    }
  }
  // d.ddd: the fixed form with one digit before the point, or the exponent
  // form's significand (no point after a single digit).
  at[0] = digits.first;
  at[1] = '.';
  store(at + 2, digits.middle);
  store(at + 10, digits.last);
  at += count + (count > 1 ? 1 : 0);
  if (fixedLength <= scientificLength) return at;
  *at++ = 'e';
  *at++ = first < 0 ? '-' : '+';
  const auto magnitudeOfFirst = static_cast<std::uint32_t>(std::abs(first));
  if (magnitudeOfFirst >= 100) *at++ = static_cast<char>('0' + magnitudeOfFirst / 100);
  writePair(at, magnitudeOfFirst % 100);
  return at + 2;
}

std::string shortestDoubleText(double value) {
  char buffer[kShortestDoubleLength];
  return std::string(buffer, writeShortestDouble(buffer, value));
}

std::string coordinate(double pixels) {
  const double rounded = std::round(pixels * 100.0) / 100.0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", rounded == 0.0 ? 0.0 : rounded);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace text
