// An independent reading of the number text: the rules applied literally to
// the exact decimal expansion that the C library prints (150 decimals hold
// every digit of a float). Slow and plain on purpose; the unit tests, the
// formatter's fuzz target and the exhaustive check of the direct path compare
// the formatter with it.
#ifndef ZELVANT_TESTS_SUPPORT_NUMBER_TEXT_REFERENCE_H_
#define ZELVANT_TESTS_SUPPORT_NUMBER_TEXT_REFERENCE_H_

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zelvant {

inline std::string referenceNumberText(float v) {
  std::string text(1, v < 0.0f ? '-' : ' ');
  if (v == 0.0f) return text + "0";
  char exact[200];
  std::snprintf(exact, sizeof exact, "%.150e", std::fabs(static_cast<double>(v)));
  // exact: d.ddd...e[+-]XX; the first 8 significant digits, cut.
  std::string digits(1, exact[0]);
  digits += std::string(exact + 2, exact + 9);
  int exponent = std::atoi(std::strchr(exact, 'e') + 1) - 6;  // |v| = d × 10^exponent
  long long d = std::stoll(digits) / 10 + (digits[7] >= '5' ? 1 : 0);
  if (d == 10000000) {  // seven nines carried one place further left
    d = 1000000;
    ++exponent;
  }
  while (d % 10 == 0) {
    d /= 10;
    ++exponent;
  }
  const std::string D = std::to_string(d);
  const int n = static_cast<int>(D.size());
  if (std::abs(exponent) <= 7 && exponent + n <= 7) {
    if (exponent >= 0) {
      text += D;
      text.append(static_cast<std::size_t>(exponent), '0');
    } else if (exponent > -n) {
      text.append(D, 0, static_cast<std::size_t>(n + exponent));
      text += '.';
      text.append(D, static_cast<std::size_t>(n + exponent));
    } else {
      text += '.';
      text.append(static_cast<std::size_t>(-(exponent + n)), '0');
      text += D;
    }
    return text;
  }
  text += D[0];
  if (n > 1) {
    text += '.';
    text.append(D, 1);
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent + n - 1 < 0 ? '-' : '+',
                std::abs(exponent + n - 1));
  text += tail;
  return text;
}

// The report field of a value already rounded to six decimals: its number
// text right-aligned in 11 characters, a longer exponent form cut to its first
// 7 and last 4 characters; an empty text when it fits neither way.
inline std::string referenceField(float rounded) {
  const std::string text = referenceNumberText(rounded);
  if (text.size() <= 11) return std::string(11 - text.size(), ' ') + text;
  if (text.find('E') != std::string::npos) return text.substr(0, 7) + text.substr(text.size() - 4);
  return {};
}

}  // namespace zelvant

#endif  // ZELVANT_TESTS_SUPPORT_NUMBER_TEXT_REFERENCE_H_
