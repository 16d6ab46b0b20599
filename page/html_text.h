// The texts of the report's fields as the page shows them.
#ifndef ZELVANT_PAGE_HTML_TEXT_H_
#define ZELVANT_PAGE_HTML_TEXT_H_

#include <string_view>

namespace zelvant::page {

// A text as printed in the report without the blanks that right-align it in
// its field ("   .478913" gives ".478913").
std::string_view trimmedField(std::string_view printed);

}  // namespace zelvant::page

#endif  // ZELVANT_PAGE_HTML_TEXT_H_
