// Texts as JSON strings.
#ifndef ZELVANT_TEXT_JSON_H_
#define ZELVANT_TEXT_JSON_H_

#include <string>
#include <string_view>

namespace text {

// `text` as a JSON string (quotes and escapes included). Bytes that are not
// UTF-8 (a file name of other bytes) are replaced by U+FFFD, never refused.
std::string jsonString(std::string_view text);
// Whether `text` stands in a JSON string as it is: printable ASCII but the
// quote and the backslash.
bool isPlainJsonText(std::string_view text);
// The same text appended to `out` (no string of its own for a plain text).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace text

#endif  // ZELVANT_TEXT_JSON_H_
