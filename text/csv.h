// Texts as CSV fields after RFC 4180.
#ifndef ZELVANT_TEXT_CSV_H_
#define ZELVANT_TEXT_CSV_H_

#include <string>
#include <string_view>

namespace text {

// `text` as one CSV field: in double quotes (a quote inside doubled) when it
// holds a comma, a quote, a line end or a leading or trailing blank. A CSV is
// UTF-8 text: a byte that does not start a well-formed UTF-8 sequence (a file
// name in another encoding) is replaced by U+FFFD, as in JSON and HTML.
std::string csvField(std::string_view text);
// Whether csvField(text) is `text` itself: printable ASCII with no comma or
// quote and no blank at either end.
bool isPlainCsvText(std::string_view text);

}  // namespace text

#endif  // ZELVANT_TEXT_CSV_H_
