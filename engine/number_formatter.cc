#include "engine/number_formatter.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zelvant {
namespace {

// The first 8 significant digits of the exact decimal expansion of a positive
// value (cut, not rounded) and the decimal exponent of the first one:
// value = d1.d2d3...d8... × 10^exponent.
struct LeadingDigits {
  std::uint32_t digits;  // 10000000 ..= 99999999
  int exponent;
};

constexpr std::uint32_t kEightDigits = 10000000;  // 10^7, the smallest 8-digit number
constexpr std::uint32_t kNineDigits = 100000000;  // 10^8
// From the first float above 10^-5 (the float nearest to it lies below it; the
// double nearest to it lies above it, but below the next float).
constexpr double kDirectLow = 1e-5;
constexpr float kWholeLow = 1e7f;                      // from here on: the integer part
constexpr float kWholeHigh = 18446744073709551616.0f;  // 2^64: the exact expansion again

// 10^0 ..= 10^13, each exact in a double.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5,  1e6,
                                   1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};

// The direct path for 10^-5 < x < 10^7. x is a float, M × 2^q with M < 2^24,
// and its 8 cut digits are floor(x × 10^(7−E)) for its power of ten E. With
// E >= −5 the factor 10^(7−E) = 5^(7−E) × 2^(7−E) has 5^(7−E) <= 5^12 < 2^28,
// so the product has fewer than 53 significant bits: the double multiplication
// is exact, and so is the floor. With 2^b <= x < 2^(b+1), E is
// floor(b × log10 2) or one more, which the product itself tells (a first
// product of 10^8 or more, exact or not, means one more: x > 10^-5 makes the
// true product with the estimate −6 exceed 10^8).
LeadingDigits directLeadingDigits(float x) {
  const int b = static_cast<int>((std::bit_cast<std::uint32_t>(x) >> 23) & 0xFF) - 127;
  int e = (b * 1233) >> 12;  // floor(b × log10 2) for |b| < 1700
  double product = static_cast<double>(x) * kPowersOfTen[7 - e];
  if (product >= static_cast<double>(kNineDigits)) {
    ++e;
    product = static_cast<double>(x) * kPowersOfTen[7 - e];
  }
  return LeadingDigits{static_cast<std::uint32_t>(product), e};
}

// The direct path for 1e7 <= x < 2^64: every such float is a whole number,
// exact in an unsigned 64-bit integer, whose leading 8 digits are a division.
LeadingDigits wholeLeadingDigits(float x) {
  auto whole = static_cast<std::uint64_t>(x);
  int exponent = 7;
  while (whole >= kNineDigits) {  // cut one digit at a time
    whole /= 10;
    ++exponent;
  }
  return LeadingDigits{static_cast<std::uint32_t>(whole), exponent};
}

// Any positive finite value, from its exact decimal expansion. The 17-digit
// rounding of the value tells the cut 8 digits unless a carry may have run
// into them; then the full expansion decides (a float has at most 112
// significant digits, so 120 decimals hold all of them).
LeadingDigits exactLeadingDigits(float x) {
  char buffer[160];
  const double value = x;
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16);
  *result.ptr = '\0';
  // buffer: d.dddddddddddddddde[+-]XX
  bool tailIsZero = true;
  for (int i = 9; i <= 17; ++i) tailIsZero = tailIsZero && buffer[i] == '0';
  if (tailIsZero) std::snprintf(buffer, sizeof buffer, "%.120e", value);
  std::uint32_t digits = static_cast<std::uint32_t>(buffer[0] - '0');
  for (int i = 2; i <= 8; ++i) digits = digits * 10 + static_cast<std::uint32_t>(buffer[i] - '0');
  const char* e = std::strchr(buffer, 'e');
  return LeadingDigits{digits, std::atoi(e + 1)};
}

LeadingDigits leadingDigits(float x) {
  if (static_cast<double>(x) >= kDirectLow && x < kWholeLow) return directLeadingDigits(x);
  if (x >= kWholeLow && x < kWholeHigh) return wholeLeadingDigits(x);
  return exactLeadingDigits(x);
}

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void writePair(std::uint32_t pair, char* out) {
  std::memcpy(out, kDigitPairs + static_cast<std::size_t>(2) * pair, 2);
}

// The 7 digits of 10^6 <= d < 10^7.
void writeSevenDigits(std::uint32_t d, char* out) {
  const std::uint32_t high = d / 10000;  // 100 ..= 999
  const std::uint32_t low = d % 10000;
  out[0] = static_cast<char>('0' + high / 100);
  writePair(high % 100, out + 1);
  writePair(low / 100, out + 3);
  writePair(low % 100, out + 5);
}

// Writes the number text of v at out[0..length) and returns the length. The
// copies have fixed sizes: out must have room for 16 characters, all of which
// may be overwritten.
int writeText(float v, char* out) {
  out[0] = v < 0.0f ? '-' : ' ';
  const float magnitude = std::fabs(v);
  if (magnitude == 0.0f) {
    out[1] = '0';
    return 2;
  }

  // Round to 7 digits by the 8th digit alone; seven nines carry one place left.
  const LeadingDigits leading = leadingDigits(magnitude);
  std::uint32_t d = leading.digits / 10 + (leading.digits % 10 >= 5 ? 1 : 0);
  int first = leading.exponent;  // the power of ten of the first digit
  if (d == kEightDigits) {
    d = kEightDigits / 10;
    ++first;
  }
  char digits[16] = {};
  writeSevenDigits(d, digits);
  int n = 7;  // drop the trailing zeros (the first digit is never one)
  while (digits[n - 1] == '0') --n;
  const int e = first - n + 1;  // |v| = D × 10^e, D the n digits

  if (std::abs(e) <= 7 && e + n <= 7) {
    if (e >= 0) {  // D and e zeros: at most 7 characters after the sign
      std::memcpy(out + 1, digits, 7);
      std::memset(out + 1 + n, '0', 7);
      return 1 + n + e;
    }
    if (e > -n) {  // the point inside D
      const int before = n + e;
      std::memcpy(out + 1, digits, 7);
      out[1 + before] = '.';
      std::memcpy(out + 2 + before, digits + before, 7);
      return 2 + n;
    }
    const int zeros = -(e + n);  // the point, zeros, D: zeros + n <= 7
    out[1] = '.';
    std::memset(out + 2, '0', 7);
    std::memcpy(out + 2 + zeros, digits, 7);
    return 2 + zeros + n;
  }
  // D[0], the point and the other digits of D, then E and the exponent of the
  // first digit (|first| <= 45 for a float).
  out[1] = digits[0];
  out[2] = '.';
  std::memcpy(out + 3, digits + 1, 6);
  int length = n > 1 ? 2 + n : 2;
  out[length++] = 'E';
  out[length++] = first < 0 ? '-' : '+';
  writePair(static_cast<std::uint32_t>(std::abs(first)), out + length);
  return length + 2;
}

}  // namespace

int writeNumberText(float v, std::span<char, kNumberTextMaxLength> text) {
  char out[16];
  const int length = writeText(v, out);
  std::memcpy(text.data(), out, kNumberTextMaxLength);
  return length;
}

std::string numberText(float v) {
  char text[kNumberTextMaxLength];
  return std::string(text, static_cast<std::size_t>(writeNumberText(v, text)));
}

void formatNumber(float& v, std::span<char, kFieldWidth> field) {
  // The one computation in double: INT(v × 1000000 + 0.5) / 1000000, INT
  // being the floor, then rounded to the nearest single.
  const double rounded = std::floor(static_cast<double>(v) * 1000000.0 + 0.5) / 1000000.0;
  v = static_cast<float>(rounded);
  // 16 blanks and then the text: the field is the 11 characters that end
  // with the text.
  char padded[32];
  std::memset(padded, ' ', 16);
  char* const text = padded + 16;
  const int length = writeText(v, text);
  if (length <= kFieldWidth) {
    std::memcpy(field.data(), text + length - kFieldWidth, kFieldWidth);
    return;
  }
  if (std::memchr(text, 'E', static_cast<std::size_t>(length)) == nullptr) throw FieldOverflow{};
  // The first 7 characters and the last 4 (the exponent).
  std::memcpy(field.data(), text, 7);
  std::memcpy(field.data() + 7, text + length - 4, 4);
}

std::string formatNumber(float& v) {
  char field[kFieldWidth];
  formatNumber(v, field);
  return std::string(field, kFieldWidth);
}

std::string formatWithoutStoring(float v) { return formatNumber(v); }

std::string studyNumberField(int study) {
  char digits[12];
  const auto length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, study).ptr - digits);
  std::string field(length >= 4 ? 1 : 5 - length, ' ');
  field.append(digits, length);
  return field;
}

}  // namespace zelvant
