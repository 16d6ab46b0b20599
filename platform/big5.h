// The system's texts are written in the sources as UTF-8; the report file and
// a Big5 console take them in Big5. The table holds exactly the characters the
// texts use (tools/gen_big5_table.py regenerates it).
#ifndef ZELVANT_PLATFORM_BIG5_H_
#define ZELVANT_PLATFORM_BIG5_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvant {

// Converts a UTF-8 text of the system to Big5. ASCII passes unchanged; a
// character outside the table (a programming error) becomes "?".
std::string toBig5(std::string_view utf8);
// The same written at out, which has room for utf8.size() bytes (no text is
// longer in Big5); returns the bytes written.
std::size_t toBig5(std::string_view utf8, char* out);

// True when every byte is ASCII, so the text is the same in both encodings.
bool isAscii(std::string_view text);

// The columns a UTF-8 text of the system takes in Big5: one per ASCII
// character, two per other character (every one of them is double-byte there).
int big5Width(std::string_view utf8);

// A Big5 lead byte: the first of the two bytes of a double-byte character.
constexpr bool isBig5LeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_BIG5_H_
