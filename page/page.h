// The report as one self-contained HTML page: a header about the run, a
// notice when a run-time fault ended it, the forest plots, further panels,
// and every section of the report as tables with explained labels.
//
// The page fetches nothing (no script, font, style or image from anywhere)
// and runs no script; its styles are inline and include a phone layout and
// a print layout. It is UTF-8 and valid HTML5 with well-formed inline SVG.
#ifndef ZELVANT_PAGE_PAGE_H_
#define ZELVANT_PAGE_PAGE_H_

#include <string>
#include <string_view>

#include "page/page_content.h"

namespace zelvant::page {

// The English reading of one of the system's run-time messages ("除數為 0"
// gives "division by zero"), or empty for another text.
std::string_view messageInEnglish(std::string_view message);

// The whole document, from <!DOCTYPE html> to </html>.
std::string renderPage(const PageContent& content);

}  // namespace zelvant::page

#endif  // ZELVANT_PAGE_PAGE_H_
