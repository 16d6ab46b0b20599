// Well-formed UTF-8: what a text that must be valid UTF-8 (a CSV or HTML
// document) makes of bytes that are not, such as a file name of other bytes.
#ifndef ZELVANT_TEXT_UTF8_H_
#define ZELVANT_TEXT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The UTF-8 form of U+FFFD, the replacement character.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length (1 to 4) of the well-formed UTF-8 sequence at the start of `s`,
// with its code point, or 0 when `s` is empty or does not start with one (a
// continuation byte, a lead byte that cannot start one, a sequence cut short,
// an overlong form, a surrogate or a value beyond U+10FFFF).
std::size_t wellFormedLength(std::string_view s, char32_t& codePoint);

// `s` with every byte that does not start a well-formed sequence replaced by
// U+FFFD, the other bytes as they are: a valid text is returned unchanged,
// and a name in another encoding keeps its ASCII characters and the place of
// every other byte.
std::string validUtf8(std::string_view s);

}  // namespace text

#endif  // ZELVANT_TEXT_UTF8_H_
