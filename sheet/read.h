#pragma once

#include <string>
#include <string_view>

#include "sheet/delimited.h"
#include "sheet/number.h"
#include "sheet/table.h"
#include "sheet/xlsx.h"

namespace sheet {

// An .xlsx workbook (by its zip signature or an .xlsx name) or delimited text.
// A binary workbook of the older format is refused rather than read as text.
ReadResult readTable(std::string_view bytes, std::string_view fileName, const ReadOptions& options);
// The same, keeping delimited text's bytes as the table's buffer instead of a
// copy of them (a caller that has read the file into a string hands it over).
ReadResult readTableInPlace(std::string bytes, std::string_view fileName,
                            const ReadOptions& options);

}  // namespace sheet
