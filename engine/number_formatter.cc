#include "engine/number_formatter.h"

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
  std::int64_t digits;  // 10000000 ..= 99999999
  int exponent;
};

LeadingDigits exactLeadingDigits(double value) {
  // A whole number below 10^17 (group sizes, totals) has its exact digits in
  // an integer.
  if (value < 1e17 && value == std::floor(value)) {
    char integer[24];
    const auto end =
        std::to_chars(integer, integer + sizeof integer, static_cast<std::uint64_t>(value)).ptr;
    const int length = static_cast<int>(end - integer);
    std::int64_t digits = 0;
    for (int i = 0; i < 8; ++i) digits = digits * 10 + (i < length ? integer[i] - '0' : 0);
    return LeadingDigits{digits, length - 1};
  }
  // A float is exact in a double, and the 17-digit shortest-free rounding of
  // it tells the cut 8 digits unless a carry may have run into them; then the
  // full exact expansion decides (a float has at most 112 significant digits).
  char buffer[160];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16);
  *result.ptr = '\0';
  // buffer: d.dddddddddddddddde[+-]XX
  bool tailIsZero = true;
  for (int i = 9; i <= 17; ++i) tailIsZero = tailIsZero && buffer[i] == '0';
  if (tailIsZero) {
    std::snprintf(buffer, sizeof buffer, "%.120e", value);
  }
  std::int64_t digits = buffer[0] - '0';
  for (int i = 2; i <= 8; ++i) digits = digits * 10 + (buffer[i] - '0');
  const char* e = std::strchr(buffer, 'e');
  return LeadingDigits{digits, std::atoi(e + 1)};
}

}  // namespace

std::string numberText(float v) {
  std::string text(1, v < 0.0f ? '-' : ' ');
  const double magnitude = std::fabs(static_cast<double>(v));
  if (magnitude == 0.0) return text + "0";

  // Round to 7 digits by the 8th digit alone; seven nines carry one place left.
  const LeadingDigits leading = exactLeadingDigits(magnitude);
  std::int64_t d = leading.digits / 10;
  if (leading.digits % 10 >= 5) ++d;
  int e = leading.exponent - 6;  // |v| = d × 10^e
  if (d == 10000000) {
    d = 1000000;
    ++e;
  }
  while (d % 10 == 0) {
    d /= 10;
    ++e;
  }
  const std::string digits = std::to_string(d);
  const int n = static_cast<int>(digits.size());

  if (std::abs(e) <= 7 && e + n <= 7) {
    if (e >= 0) {
      text += digits;
      text.append(static_cast<std::size_t>(e), '0');
    } else if (e > -n) {
      text += digits.substr(0, static_cast<std::size_t>(n + e));
      text += '.';
      text += digits.substr(static_cast<std::size_t>(n + e));
    } else {
      text += '.';
      text.append(static_cast<std::size_t>(-(e + n)), '0');
      text += digits;
    }
    return text;
  }
  text += digits[0];
  if (n > 1) {
    text += '.';
    text += digits.substr(1);
  }
  const int exponent = e + n - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + tail;
}

std::string numberForm(float v) { return numberText(v) + ' '; }

std::string formatNumber(float& v) {
  // The one computation in double: INT(v × 1000000 + 0.5) / 1000000, INT
  // being the floor, then rounded to the nearest single.
  const double rounded = std::floor(static_cast<double>(v) * 1000000.0 + 0.5) / 1000000.0;
  v = static_cast<float>(rounded);
  const std::string text = numberText(v);
  if (text.size() <= 11) return std::string(11 - text.size(), ' ') + text;
  if (text.find('E') != std::string::npos) return text.substr(0, 7) + text.substr(text.size() - 4);
  throw FieldOverflow{};
}

std::string studyNumberField(int study) {
  const std::string text = " " + std::to_string(study);
  return text.size() >= 5 ? text : std::string(5 - text.size(), ' ') + text;
}

}  // namespace zelvant
