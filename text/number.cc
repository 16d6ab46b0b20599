#include "text/number.h"

#include <dragonbox/dragonbox.h>

#include <algorithm>
#include <array>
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
template <typename Unsigned>
char* writeDigits(char* at, Unsigned n) {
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

char* writeShortestDouble(char* at, double value) {
  const auto bits = bitsOf(value);
  if (bits >> 63) *at++ = '-';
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
  // magnitude = significand · 10^exponent with the fewest digits that read
  // back to it (the closest of them to the value).
  const auto decimal = jkj::dragonbox::to_decimal(magnitude, jkj::dragonbox::policy::sign::ignore);
  char digits[24];
  const int count = static_cast<int>(writeDigits(digits, decimal.significand) - digits);
  const int exponent = decimal.exponent;   // of the last digit
  const int first = exponent + count - 1;  // of the first digit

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
  if (fixedLength <= scientificLength) {
    if (exponent >= 0) {
      // A whole number: its exact digits, not the shortest ones followed by
      // zeros (123456789012345683968, not 123456789012345680000); below 10^22
      // here, so within 128 bits.
      at = writeDigits(at, wholeValue(magnitude));
    } else if (first >= 0) {  // the point among the digits
      at = std::copy_n(digits, first + 1, at);
      *at++ = '.';
      at = std::copy(digits + first + 1, digits + count, at);
    } else {
      *at++ = '0';
      *at++ = '.';
      at = std::fill_n(at, -first - 1, '0');
      at = std::copy_n(digits, count, at);
    }
    return at;
  }
  *at++ = digits[0];
  if (count > 1) {
    *at++ = '.';
    at = std::copy(digits + 1, digits + count, at);
  }
  *at++ = 'e';
  *at++ = first < 0 ? '-' : '+';
  const int magnitudeOfFirst = std::abs(first);
  if (magnitudeOfFirst < 10) *at++ = '0';
  at = writeDigits(at, static_cast<unsigned>(magnitudeOfFirst));
  return at;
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
