// The report's sections as HTML tables: one table per table of the report,
// one row per study or totals row, one column per printed field, headed by
// the report's labels, each with its explanation as a title and in a
// glossary under the table.
#ifndef ZELVANT_PAGE_RESULT_TABLES_H_
#define ZELVANT_PAGE_RESULT_TABLES_H_

#include <span>
#include <string>
#include <string_view>

#include "page/page_content.h"

namespace zelvant::page {

// The caption of a table of the report writer ("leave-one-out" gives "The
// leave-one-out table"); another name as it stands.
std::string_view tableCaption(std::string_view table);

// The HTML of every section, in the order its fields were printed. A table
// whose rows hold different labels in one column (the summary boxes) shows
// each label inside its cell. The field where a run ended is marked.
std::string renderResultTables(std::span<const Field> fields,
                               const std::optional<FaultPlace>& fault);

}  // namespace zelvant::page

#endif  // ZELVANT_PAGE_RESULT_TABLES_H_
