// Escaping of texts put into an HTML or SVG document, and the short number
// texts of plot coordinates.
#ifndef ZELVANT_PAGE_HTML_TEXT_H_
#define ZELVANT_PAGE_HTML_TEXT_H_

#include <string>
#include <string_view>

namespace zelvant::page {

// Appends `text` to `out` with &, <, >, " and ' written as character
// references, so it is safe as element content and as a quoted attribute
// value in HTML and in XML (SVG). Bytes that are not valid UTF-8 and control
// characters other than tab and line end are replaced by U+FFFD, so a data
// file name of arbitrary bytes cannot break the document.
void appendEscaped(std::string& out, std::string_view text);
std::string escaped(std::string_view text);

// A coordinate of a drawing in CSS pixels with two decimals and no trailing
// zeros ("12.5", "-3", "0.25").
std::string coordinate(double pixels);

// A text as printed in the report without the blanks that right-align it in
// its field ("   .478913" gives ".478913").
std::string_view trimmedField(std::string_view printed);

}  // namespace zelvant::page

#endif  // ZELVANT_PAGE_HTML_TEXT_H_
