// Number texts of the double-precision values: the shortest text that reads
// back to the same double, and the coordinates of a drawing.
#ifndef ZELVANT_TEXT_NUMBER_H_
#define ZELVANT_TEXT_NUMBER_H_

#include <cstdint>
#include <string>

namespace text {

// The shortest decimal text that reads back to exactly `value`, as
// std::to_chars writes a double without a format: fixed ("0.1", "-2.5",
// "275113") or scientific ("1e+22", "2.5e-05"), whichever is
// shorter, fixed when both are as long. Zero is "0" or "-0", an infinity or a
// NaN "inf", "-inf", "nan" or "-nan". Dragonbox finds the digits (std::to_chars
// for a double is missing from the browser build's library).
std::string shortestDoubleText(double value);

// The same text written at `at` (room for kShortestDoubleLength characters,
// which it may fill past the text's end), for writers that put many numbers
// into one buffer; returns the end of the text.
inline constexpr int kShortestDoubleLength = 32;
char* writeShortestDouble(char* at, double value);

// The digits of that text, found apart from writing it: significand ·
// 10^exponent, the fewest digits that read back to |value| (none for a zero,
// an infinity or a NaN). A writer that finds those of several numbers before
// it writes any lets the searches overlap.
struct ShortestDigits {
  std::uint64_t significand = 0;
  int exponent = 0;
};
ShortestDigits shortestDigits(double value);
// The text of `value` from the digits shortestDigits(value) found (`decimal`).
char* writeShortestDouble(char* at, double value, const ShortestDigits& decimal);

// A coordinate of a drawing in CSS pixels with two decimals and no trailing
// zeros ("12.5", "-3", "0.25").
std::string coordinate(double pixels);

}  // namespace text

#endif  // ZELVANT_TEXT_NUMBER_H_
