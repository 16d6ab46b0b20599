// The run as text a researcher can paste into a paper's results section:
// one paragraph on the model, the estimate on both scales, the prediction
// interval and the heterogeneity; the note on the z test's coverage for a
// random-effects model of fewer than 10 studies; the studies left out; then
// a table of the studies. English or Traditional Chinese.
#ifndef ZELVANT_ANALYZE_TEXT_WRITER_H_
#define ZELVANT_ANALYZE_TEXT_WRITER_H_

#include <string>
#include <string_view>

#include "analyze/output_sink.h"
#include "analyze/result.h"

namespace analyze {

void writeText(const Result& result, OutputSink& sink);

// The line on one row left out: "data.csv, line 5 (Smith 2001): left out,
// empty cells: sd1, n2".
std::string omittedMessage(const OmittedRow& row, std::string_view fileName, Language lang);

// A label as a terminal shows it: every control character (C0, DEL, C1) a
// blank for a line break or tab, else U+FFFD, so that no name of a file moves
// the cursor, sets the terminal's title or breaks a table's row.
std::string shownLabel(std::string_view label);

// The columns a UTF-8 text takes on a terminal: East Asian wide characters
// two, every other character one.
std::size_t displayWidth(std::string_view text);

// The longest start of a UTF-8 text within `columns` columns (whole
// characters only).
std::string clipped(const std::string& text, std::size_t columns);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_TEXT_WRITER_H_
