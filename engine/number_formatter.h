// The number text of a single-precision value and the 11-character report
// field that every number of the report passes through.
#ifndef ZELVANT_ENGINE_NUMBER_FORMATTER_H_
#define ZELVANT_ENGINE_NUMBER_FORMATTER_H_

#include <string>

namespace zelvant {

// Thrown by formatNumber when a number text does not fit its field and cannot
// be cut; the driver clears the screen, writes the formatter's message, beeps
// and ends the run.
struct FieldOverflow {};

// The number text of v (2 to 13 characters): a sign character ("-" for a
// negative value, otherwise a blank, also for zero) followed by the magnitude
// with at most 7 significant digits. The digits are the exact decimal
// expansion of |v| rounded to 7 digits by the 8th digit alone; the fixed form
// is used when the number needs at most 7 digits before and 7 after the point,
// otherwise the exponent form (1.234568E+07). Values below 1 have no "0"
// before the point (.05).
std::string numberText(float v);

// The number form of the screen echo: numberText(v) and one trailing blank.
std::string numberForm(float v);

// Rounds v in place to six decimals (halves towards plus infinity, computed in
// double and stored back as the nearest single) and returns the number text
// right-aligned in exactly 11 characters. A longer text in exponent form keeps
// its first 7 and its last 4 characters (1.2345E+07).
std::string formatNumber(float& v);

// The field of a value that must stay untouched: formats a copy.
inline std::string formatCopy(float v) { return formatNumber(v); }

// The study number as the report tables show it: its number text right-aligned
// in 5 characters ("    1", "   12").
std::string studyNumberField(int study);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_NUMBER_FORMATTER_H_
