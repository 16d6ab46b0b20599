#pragma once

#include <optional>
#include <string_view>

namespace sheet {

// The number a cell's text holds: digits with an optional sign (+ or -),
// decimal separator and exponent, and nothing else. The decimal separator is
// ',' when decimal is ',' and '.' otherwise. No value for an empty text, for
// trailing text, for "nan" and "inf", or for a number beyond the range of a
// double.
std::optional<double> parseNumber(std::string_view cell, char decimal = '.');

// A cell that holds no value: empty, or a mark that a statistics package or
// a spreadsheet writes for a missing value ("NA" and "NaN" of R, "#N/A" of
// a spreadsheet's error cell, "N/A" and "n/a" typed by hand).
bool isMissing(std::string_view cell);

}  // namespace sheet
