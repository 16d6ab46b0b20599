// A file name written so that a POSIX shell reads it back as the same bytes,
// for a line that tells the user where a file went.
#ifndef ZELVANT_PLATFORM_SHELL_QUOTE_H_
#define ZELVANT_PLATFORM_SHELL_QUOTE_H_

#include <string>
#include <string_view>

namespace zelvant {

// The name as it stands when it holds only letters, digits and "%+,-./:=@_"
// (and is not empty); else in single quotes ('it'\''s'); a name with control
// characters in ANSI-C quotes ($'a\nb'), so that the line stays one line and
// no byte of it reaches a terminal as a control character. A name that begins
// with "-" gets "./" before it.
std::string quotedForShell(std::string_view name);

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_SHELL_QUOTE_H_
