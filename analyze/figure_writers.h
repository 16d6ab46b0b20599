// The html and svg formats of `zelvant analyze`: one self-contained page
// (inline CSS, SVG and script; nothing fetched, no font loaded) with the
// figures, the tables beside them and buttons that save a figure as SVG or
// PNG and a table as CSV; or one figure alone as a standalone SVG document.
// Every name and header of the file is escaped wherever it goes.
#ifndef ZELVANT_ANALYZE_FIGURE_WRITERS_H_
#define ZELVANT_ANALYZE_FIGURE_WRITERS_H_

#include <string>

#include "analyze/options.h"
#include "analyze/result.h"

namespace analyze {

std::string writeHtml(const Result& result, const Options& options);
// --figure forest (default), subgroups, funnel or bubble; the caller has
// checked with missingFigure that the result has it.
std::string writeSvg(const Result& result, const Options& options);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_FIGURE_WRITERS_H_
