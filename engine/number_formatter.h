// The number text of a single-precision value and the 11-character report
// field that every number of the report passes through.
//
// The text and the field are written into a caller's buffer without touching
// the heap; the functions that return a std::string wrap those. Most values of
// a report take a direct path (the digits of a value from 1e-5 up to 2^64
// follow from one exact product or from its integer part); every other value
// takes the exact decimal expansion. Both give the same bytes for every float
// (bench/number_text_exhaustive.cc checks every finite bit pattern).
#ifndef ZELVANT_ENGINE_NUMBER_FORMATTER_H_
#define ZELVANT_ENGINE_NUMBER_FORMATTER_H_

#include <span>
#include <string>
#include <string_view>

namespace zelvant {

// The longest number text ("-1.234568E+07") and the width of a report field.
inline constexpr int kNumberTextMaxLength = 13;
inline constexpr int kFieldWidth = 11;

// What formatNumber would throw for a number text that does not fit its field
// and cannot be cut (no float gives one); the driver clears the screen, writes
// the formatter's message, beeps and ends the run. The number text of an
// infinity or a NaN throws it too: it has no digits (no report reaches one:
// the computation that overflows ends the run before its value is printed).
struct FieldOverflow {};

// The number text of v (2 to 13 characters): a sign character ("-" for a
// negative value, otherwise a blank, also for zero) followed by the magnitude
// with at most 7 significant digits. The digits are the exact decimal
// expansion of |v| rounded to 7 digits by the 8th digit alone; the fixed form
// is used when the number needs at most 7 digits before and 7 after the point,
// otherwise the exponent form (1.234568E+07). Values below 1 have no "0"
// before the point (.05).
//
// Writes the text into the first characters of `text` (the rest of it may be
// overwritten) and returns its length. Throws FieldOverflow for an infinity
// or a NaN, and so does formatNumber.
int writeNumberText(float v, std::span<char, kNumberTextMaxLength> text);
// The same text as a string.
std::string numberText(float v);

// Rounds v in place to six decimals (halves towards plus infinity, computed in
// double and stored back as the nearest single) and writes the number text
// right-aligned in exactly 11 characters into `field`. A longer text in
// exponent form keeps its first 7 and its last 4 characters (1.2345E+07).
// A longer text without an exponent would throw FieldOverflow; none exists
// (the fixed form has at most 9 characters).
void formatNumber(float& v, std::span<char, kFieldWidth> field);
// The same field as a string.
std::string formatNumber(float& v);

// The same field written at room[0..11) where the report is being written:
// the bytes of `room` after the field may be overwritten (the next piece
// overwrites them).
inline constexpr int kFieldRoom = 24;
void formatNumberInPlace(float& v, std::span<char, kFieldRoom> room);

// The field of a value that must stay untouched: formats a copy, so the
// rounded value is not stored anywhere.
std::string formatWithoutStoring(float v);

// The study number as the report tables show it: its number text right-aligned
// in 5 characters ("    1", "   12").
std::string studyNumberField(int study);
// The same written into `room`; returns the field (a view of room).
inline constexpr int kStudyNumberRoom = 12;
std::string_view studyNumberField(int study, std::span<char, kStudyNumberRoom> room);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_NUMBER_FORMATTER_H_
