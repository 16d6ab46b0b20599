/*
 * Turns a cell's text into a finite double by stripping one sign itself and leaving the rest to
 * fast_float, and tells missing-value marks by exact, case-sensitive comparison.
 */
#include "sheet/number.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <system_error>

namespace sheet {

std::optional<double> parseNumber(std::string_view cell, char decimal) {
  const char* first = cell.data();
  const char* last = first + cell.size();
  if (first == last) return std::nullopt;
  bool negative = false;
  if (*first == '+' || *first == '-') {
    negative = *first == '-';
    ++first;
  }
  // A second sign, "nan" and "inf" (which fast_float reads) are not numbers.
  if (first == last || !((*first >= '0' && *first <= '9') || *first == decimal)) {
    return std::nullopt;
  }
  double value = 0;
  const fast_float::parse_options options(fast_float::chars_format::general,
                                          decimal == ',' ? ',' : '.');
  const auto result = fast_float::from_chars_advanced(first, last, value, options);
  // All of the text must be consumed: "1.5" read with ',' as the decimal separator stops at the
  // point, so ptr is not last and there is no value instead of 1.
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

bool isMissing(std::string_view cell) {
  return cell.empty() || cell == "NA" || cell == "NaN" || cell == "#N/A" || cell == "N/A" ||
         cell == "n/a";
}

}  // namespace sheet
