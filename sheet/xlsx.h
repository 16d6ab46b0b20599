#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sheet/table.h"

namespace sheet {

// The first sheet of an .xlsx workbook held in memory, or the one the options
// name (its name compared without case of ASCII letters). Numbers, shared and
// inline strings, formula results and booleans ("TRUE", "FALSE"); a date is its
// serial number. The header is the sheet's first row with a filled cell, its
// last filled cell the last column; cells stand where their references ("C7")
// put them, and a row's line is its row number in the sheet.
ReadResult readXlsx(std::string_view bytes, const ReadOptions& options);

// Where the parts of a sheet lie in the archive, from xl/workbook.xml and
// xl/_rels/workbook.xml.rels: for a reader that unzips by itself.
struct XlsxParts {
  std::string sheetPath;          // e.g. "xl/worksheets/sheet1.xml"
  std::string sharedStringsPath;  // e.g. "xl/sharedStrings.xml"; empty when the workbook has none
  Error error;
};
XlsxParts locateXlsxParts(std::string_view workbookXml, std::string_view workbookRelsXml,
                          std::string_view sheetName);

// The table of one sheet from its already unzipped XML texts (the shared
// strings' may be empty); readXlsx reads through it.
ReadResult readXlsxParts(std::string_view sharedStringsXml, std::string_view sheetXml,
                         const ReadOptions& options);

// One row or cell of a worksheet's <sheetData>, in the XML's order, for a
// reader that parses the workbook's XML by itself (the browser's DOMParser):
// a row with its r attribute (reference, "" when it has none), then its
// cells, each with its r attribute (when hasReference), its t attribute and
// its value: the <v> text (for t="s" the shared string's index), for an
// inline string the text of its <is> (its runs joined, without phonetic
// guides).
struct XlsxCell {
  enum class Kind { row, cell };
  Kind kind = Kind::cell;
  std::string_view reference;
  bool hasReference = false;
  std::string_view type;
  std::string_view value;
};

// The same table as readXlsxParts gives for the sheet those rows and cells
// come from, with the shared strings' items (each <si>'s runs joined). Built
// in every build, with or without xlsx.
ReadResult readXlsxCells(std::span<const std::string_view> sharedStrings,
                         std::span<const XlsxCell> cells, const ReadOptions& options);

// Whether this build reads xlsx at all (not the Windows cross build).
bool xlsxSupported();

}  // namespace sheet
