// A researcher's table as input of the legacy analyses: a header row whose
// columns name the classic fields (mean1, mean2, sd1, sd2 or sd, n1, n2; or
// r, n1, n2), in delimited text or an xlsx workbook, turned into the same
// numbers in the legacy record layout, with each study's label and line.
#ifndef ZELVANT_COMMAND_CLASSIC_SHEET_H_
#define ZELVANT_COMMAND_CLASSIC_SHEET_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/program_config.h"

namespace zelvant {

// --columns ROLE=HEADER,...: a field (by any of its names) or "study" for
// the labels, each mapped to a header of the file.
using ColumnMapping = std::vector<std::pair<std::string, std::string>>;

// The mapping of a --columns text; empty with *problem set for a text that is
// not ROLE=HEADER pairs of known roles.
ColumnMapping parseColumnMapping(std::string_view text, RecordLayout layout, std::string* problem);

struct ClassicSheetOptions {
  ColumnMapping columns;
  std::string sheet;  // an xlsx workbook's sheet; empty = the first
};

struct ClassicSheet {
  enum class Status {
    legacy,    // not a table with a header: the legacy loader reads the bytes
    ready,     // records holds the studies
    rejected,  // message says why
  };
  Status status = Status::legacy;
  // One study a line, the cells' own number texts (a decimal comma made a
  // point), in the layout's order: m1,m2,s1,s2,n1,n2 or m1,m2,s,n1,n2 or r,n1,n2.
  std::string records;
  std::vector<std::string> labels;  // a study's label; none when the table has no label column
  std::vector<std::size_t> lines;   // the file line of each study
  std::vector<std::string> notes;   // the rows left out for empty cells, a message each
  std::string message;
};

// The studies of a table with a header, or Status::legacy for the legacy
// number lines (no header cell names a field and no --columns was given, and
// the bytes are no workbook). Messages in Traditional Chinese.
ClassicSheet readClassicSheet(std::string_view bytes, std::string_view fileName,
                              RecordLayout layout, const ClassicSheetOptions& options);

}  // namespace zelvant

#endif  // ZELVANT_COMMAND_CLASSIC_SHEET_H_
