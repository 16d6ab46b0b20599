// Texts as CSV fields after RFC 4180.
#ifndef ZELVANT_TEXT_CSV_H_
#define ZELVANT_TEXT_CSV_H_

#include <string>
#include <string_view>

namespace text {

// `text` as one CSV field: in double quotes (a quote inside doubled) when it
// holds a comma, a quote, a line end or a leading or trailing blank.
std::string csvField(std::string_view text);

}  // namespace text

#endif  // ZELVANT_TEXT_CSV_H_
