// The shortest decimal text of a number that reads back to exactly the same
// float, as the export writes every value: the text std::to_chars writes for
// a float without a format, character for character (checked for every float
// by bench/shortest_text_exhaustive.cc), in a fraction of its time. The
// digits come from Dragonbox (libdragonbox-dev) and are laid out a word of 8
// characters at a time (engine/digit_words.h); the form is fixed
// ("0.47887325", "-2.5", "275113") or scientific ("1e+07", "9.9001345e-06",
// two exponent digits), whichever is shorter, fixed when both are as long; a
// whole number in fixed form has its exact digits. Zero is "0" or "-0", an
// infinity or a NaN "inf", "-inf", "nan" or "-nan".
#ifndef ZELVANT_RENDER_SHORTEST_TEXT_H_
#define ZELVANT_RENDER_SHORTEST_TEXT_H_

#include <cstddef>
#include <string>

namespace zelvant {

// The most characters writeShortestText writes.
inline constexpr std::size_t kShortestTextRoom = 32;

// Writes the text at `at` (room for kShortestTextRoom characters) and returns
// its end. The text is stored in whole 8-byte words, so bytes after its end,
// within the room, may be overwritten too.
char* writeShortestText(char* at, float value);
std::string shortestText(float value);

}  // namespace zelvant

#endif  // ZELVANT_RENDER_SHORTEST_TEXT_H_
