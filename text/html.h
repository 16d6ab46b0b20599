// Escaping of texts put into an HTML or SVG document.
#ifndef ZELVANT_TEXT_HTML_H_
#define ZELVANT_TEXT_HTML_H_

#include <string>
#include <string_view>

namespace text {

// Appends `text` to `out` with &, <, >, " and ' written as character
// references, so it is safe as element content and as a quoted attribute
// value in HTML and in XML (SVG). Bytes that are not valid UTF-8 and control
// characters other than tab and line end are replaced by U+FFFD, so a data
// file name of arbitrary bytes cannot break the document.
void appendEscaped(std::string& out, std::string_view text);
std::string escaped(std::string_view text);

}  // namespace text

#endif  // ZELVANT_TEXT_HTML_H_
