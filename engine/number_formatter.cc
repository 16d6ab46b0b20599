#include "engine/number_formatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/digit_words.h"

namespace zelvant {
namespace {

// The first 8 significant digits of the exact decimal expansion of a positive
// value (cut, not rounded) and the decimal exponent of the first one:
// value = d1.d2d3...d8... × 10^exponent.
struct LeadingDigits {
  std::uint32_t digits;  // 10000000 ..= 99999999
  int exponent;
};

constexpr std::uint32_t kNineDigits = 100000000;  // 10^8
// The ranges of the direct paths as bit patterns (positive floats are ordered
// as their patterns): from the first float above 10^-5 (the float nearest to
// it lies below it; the double nearest to it lies above it, but below the
// next float), from 10^7 on the integer part, from 2^64 on the exact
// expansion again.
constexpr std::uint32_t kDirectLow = std::bit_cast<std::uint32_t>(1e-5f) + 1;
static_assert(static_cast<double>(1e-5f) < 1e-5 &&
              static_cast<double>(std::bit_cast<float>(kDirectLow)) > 1e-5);
constexpr std::uint32_t kWholeLow = std::bit_cast<std::uint32_t>(1e7f);
constexpr std::uint32_t kWholeHigh = std::bit_cast<std::uint32_t>(18446744073709551616.0f);
// From here on the patterns of a magnitude are the infinity and the NaNs.
constexpr std::uint32_t kInfinityBits = 0x7F800000;

// Whether low <= bits < high.
constexpr bool inRange(std::uint32_t bits, std::uint32_t low, std::uint32_t high) {
  return bits - low < high - low;
}

// 10^0 ..= 10^13, each exact in a double.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5,  1e6,
                                   1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};

// For each binary exponent b of the direct path (2^b <= x < 2^(b+1)), the
// estimate of the power of ten E of x, floor(b × log10 2) (E itself or one
// less; never below −5, where the path begins), and the scale 10^(7 − estimate).
struct DecimalEstimate {
  double scale;
  int exponent;
};
constexpr int kDirectLowestBinary = -17;  // 2^-17 < 10^-5 < 2^-16
constexpr int kDirectHighestBinary = 23;  // 2^23 < 10^7 < 2^24
constexpr auto kDecimalEstimates = [] {
  std::array<DecimalEstimate, kDirectHighestBinary - kDirectLowestBinary + 1> estimates{};
  for (int b = kDirectLowestBinary; b <= kDirectHighestBinary; ++b) {
    const int estimate = std::max(-5, (b * 1233) >> 12);  // floor(b × log10 2) for |b| < 1700
    estimates[static_cast<std::size_t>(b - kDirectLowestBinary)] = {kPowersOfTen[7 - estimate],
                                                                    estimate};
  }
  return estimates;
}();

// The direct path for 10^-5 < x < 10^7. x is a float, M × 2^q with M < 2^24,
// and its 8 cut digits are floor(x × 10^(7−E)) for its power of ten E. With
// E >= −5 the factor 10^(7−E) = 5^(7−E) × 2^(7−E) has 5^(7−E) <= 5^12 < 2^28,
// so the product has fewer than 53 significant bits: the double multiplication
// is exact, and so is the floor. With the estimate of E one too low, the
// product has 9 digits, the first 8 of which are its floor divided by 10.
LeadingDigits directLeadingDigits(float x, std::uint32_t bits) {
  const DecimalEstimate& estimate =
      kDecimalEstimates[(bits >> 23) - static_cast<std::uint32_t>(127 + kDirectLowestBinary)];
  const auto product = static_cast<std::uint32_t>(static_cast<double>(x) * estimate.scale);
  if (product >= kNineDigits) return LeadingDigits{product / 10, estimate.exponent + 1};
  return LeadingDigits{product, estimate.exponent};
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
[[gnu::noinline]] LeadingDigits exactLeadingDigits(float x) {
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

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A positive value rounded to 7 significant digits by the 8th digit alone.
struct SevenDigits {
  std::uint64_t characters;  // the 7 digits from the first one, then a '0'
  int count;                 // the digits without the trailing zeros: 1 ..= 7
  int first;                 // the power of ten of the first digit
};

SevenDigits roundToSevenDigits(LeadingDigits leading) {
  // 5 in the 8th place carries into the 7th digit exactly when the 8th digit
  // is 5 or more: the first 7 digits of the sum are the rounded digits, unless
  // seven nines carry one place further left.
  const std::uint32_t sum = leading.digits + 5;
  if (sum >= kNineDigits) return SevenDigits{kZeroCharacters + 1, 1, leading.exponent + 1};
  constexpr std::uint64_t kFirstSeven = 0x00FFFFFFFFFFFFFF;
  const std::uint64_t values = eightDigitValues(sum) & kFirstSeven;
  // The count is the bytes up to the highest one that is not 0 (the first
  // digit is not: the "| 1" only tells the compiler so).
  const auto zeroBytesAtTheEnd = static_cast<unsigned>(std::countl_zero(values | 1)) / 8;
  return SevenDigits{values | kZeroCharacters, 8 - static_cast<int>(zeroBytesAtTheEnd),
                     leading.exponent};
}

// Writes the number text of a value, its sign given apart, so that it ends
// just before `end`, and returns its length. The exponent form keeps at most
// `mantissaLimit` characters before the E: the field keeps 6 (a sign, 6 and
// "E+07" are its 11), the text 8 (all). Writes nothing before the text; the 8
// bytes from `end` on may be overwritten.
//
// The fixed form is used when the digits reach neither beyond 10^6 nor below
// 10^-7 (at most 9 characters with the sign), the exponent form otherwise.
int writeTextEndingAt(bool negative, const SevenDigits& digits, char* end, int mantissaLimit) {
  const int count = digits.count;
  const int first = digits.first;
  int length = 0;  // without the sign
  if (first >= 0 && first <= 6) {
    const int whole = first + 1;  // the digits before the point
    if (count > whole) {
      length = count + 1;
      store8(end - length, withPoint(digits.characters, whole));
    } else {  // a whole number: its digits, the trailing zeros included
      length = whole;
      store8(end - length, digits.characters);
    }
  } else if (first < 0 && count - first <= 8) {
    // The point and -first − 1 zeros, then the digits.
    const int lead = -first;
    constexpr std::uint64_t kPointAndZeros = (kZeroCharacters << 8) | '.';  // ".0000000"
    length = lead + count;
    store8(end - length, (kPointAndZeros & ((std::uint64_t{1} << (8 * lead)) - 1)) |
                             (digits.characters << (8 * lead)));
  } else {
    // The first digit, the point and the other digits, then E and the
    // exponent of the first digit (|first| <= 45 for a float).
    int mantissa = count > 1 ? count + 1 : 1;
    if (mantissa > mantissaLimit) mantissa = mantissaLimit;
    length = mantissa + 4;
    store8(end - length, count > 1 ? withPoint(digits.characters, 1) : digits.characters);
    char* const exponent = end - 4;
    exponent[0] = 'E';
    exponent[1] = first < 0 ? '-' : '+';
    std::memcpy(exponent + 2, kDigitPairs + static_cast<std::size_t>(2 * std::abs(first)), 2);
  }
  end[-length - 1] = negative ? '-' : ' ';
  return length + 1;
}

// The same for any value v, zero included (" 0"): the leading digits from a
// direct path or the exact expansion.
int writeTextEndingAt(float v, char* end, int mantissaLimit) {
  const float magnitude = std::fabs(v);
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  LeadingDigits leading{};
  if (inRange(bits, kDirectLow, kWholeLow)) {
    leading = directLeadingDigits(magnitude, bits);
  } else if (bits == 0) {
    end[-2] = ' ';
    end[-1] = '0';
    return 2;
  } else if (inRange(bits, kWholeLow, kWholeHigh)) {
    leading = wholeLeadingDigits(magnitude);
  } else if (bits < kInfinityBits) {
    leading = exactLeadingDigits(magnitude);
  } else {
    throw FieldOverflow{};  // an infinity or NaN has no digits
  }
  return writeTextEndingAt(v < 0.0f, roundToSevenDigits(leading), end, mantissaLimit);
}

constexpr int kWholeMantissa = 8;  // 7 digits and the point
constexpr int kFieldMantissa = kFieldWidth - 5;

// INT(y), the floor of y, as std::floor gives it: below 2^52 in magnitude a
// double may have a fraction, which the truncation to an integer drops
// towards zero (one less for a negative fraction); from there on (and for
// infinities and NaN) y is its own floor. y is never −0 here.
double floorOf(double y) {
  if (!(std::fabs(y) < 0x1p52)) return y;
  const auto truncated = static_cast<double>(static_cast<std::int64_t>(y));
  return truncated > y ? truncated - 1.0 : truncated;
}

}  // namespace

int writeNumberText(float v, std::span<char, kNumberTextMaxLength> text) {
  char buffer[kNumberTextMaxLength + 8 + 8];
  char* const end = buffer + kNumberTextMaxLength;
  const int length = writeTextEndingAt(v, end, kWholeMantissa);
  std::memcpy(text.data(), end - length, kNumberTextMaxLength);
  return length;
}

std::string numberText(float v) {
  char text[kNumberTextMaxLength];
  return std::string(text, static_cast<std::size_t>(writeNumberText(v, text)));
}

void formatNumberInPlace(float& v, std::span<char, kFieldRoom> room) {
  // The one computation in double: INT(v × 1000000 + 0.5) / 1000000, INT
  // being the floor, then rounded to the nearest single.
  const auto rounded =
      static_cast<float>(floorOf(static_cast<double>(v) * 1000000.0 + 0.5) / 1000000.0);
  v = rounded;
  // Blanks, then the text right-aligned in the 11 characters; a longer
  // exponent form keeps the sign and 6 characters before its exponent.
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  store8(room.data(), kBlanks);
  store8(room.data() + 8, kBlanks);
  writeTextEndingAt(rounded, room.data() + kFieldWidth, kFieldMantissa);
}

void formatNumber(float& v, std::span<char, kFieldWidth> field) {
  char room[kFieldRoom];
  formatNumberInPlace(v, room);
  std::memcpy(field.data(), room, kFieldWidth);
}

std::string formatNumber(float& v) {
  char field[kFieldWidth];
  formatNumber(v, field);
  return std::string(field, kFieldWidth);
}

std::string formatWithoutStoring(float v) { return formatNumber(v); }

std::string_view studyNumberField(int study, std::span<char, kStudyNumberRoom> room) {
  if (study >= 0 && study < 10000) {  // every study of a table: a blank and four places
    const auto number = static_cast<unsigned>(study);
    room[0] = ' ';
    std::memcpy(room.data() + 1, kDigitPairs + static_cast<std::size_t>(2 * (number / 100)), 2);
    std::memcpy(room.data() + 3, kDigitPairs + static_cast<std::size_t>(2 * (number % 100)), 2);
    if (number < 1000) room[1] = ' ';  // the leading zeros are blanks
    if (number < 100) room[2] = ' ';
    if (number < 10) room[3] = ' ';
    return std::string_view(room.data(), 5);
  }
  char digits[12];
  const auto length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, study).ptr - digits);
  const std::size_t blanks = length >= 4 ? 1 : 5 - length;
  std::memset(room.data(), ' ', blanks);
  std::memcpy(room.data() + blanks, digits, length);
  return std::string_view(room.data(), blanks + length);
}

std::string studyNumberField(int study) {
  char room[kStudyNumberRoom];
  return std::string(studyNumberField(study, room));
}

}  // namespace zelvant
