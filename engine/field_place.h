// Where a printed field of the report stands, and the record of one printed
// field that the renderings of a run receive.
//
// Every report table declares its columns once (a TableLayout); the report
// counts the fields of each row against them, so each field reaches the
// renderings with its place: section, table, study (or totals row), report
// label and code name (docs/labels.md). Labels, names and sections are static
// texts of the system (UTF-8); a place stays valid for the whole run.
//
// This is the stable interface for renderings beside the Big5 report (the
// UTF-8 text, the CSV and JSON export, a page): add members at the end only.
#ifndef ZELVANT_ENGINE_FIELD_PLACE_H_
#define ZELVANT_ENGINE_FIELD_PLACE_H_

#include <span>
#include <string>
#include <string_view>

namespace zelvant {

// One column of a report table.
struct ColumnLabel {
  std::string_view label;     // the report's label over the column ("σdi^2", "up 1.96 down")
  std::string_view codeName;  // the name in code ("sigmaDiSquared", "hedges_olkin::dPlusBound(1)")
  // The section a summary-box column belongs to; empty: the table's section.
  std::string_view section = {};
};

// A table of the report: its columns in print order. A row holds at most
// columns.size() fields.
struct TableLayout {
  std::string_view section;  // "Hedges&Olkin(1985)", "Rosenthal(1991)", "Hunter&Schmidt(1990)", ...
  std::string_view name;     // "studies", "leave-one-out", "Total", "bounds", "summary rhi", ...
  // The place of a row that is no study row, in the system's language, as a
  // fault message names it ("合計", "摘要表", "補充結果").
  std::string_view totalsPlace;
  std::span<const ColumnLabel> columns;
};

// The place of one field.
struct FieldPlace {
  std::string_view section;
  std::string_view table;
  int study = 0;           // 1..k on a study row; 0 on a totals row
  std::string_view row;    // the label of a totals row ("Σ", "rci", "rhi"); empty on a study row
  std::string_view label;  // the column's report label
  std::string_view codeName;     // the column's code name
  int column = 0;                // 0-based index of the field in its row
  std::string_view totalsPlace;  // the table's totalsPlace
  // The declarations the place comes from (static): a rendering may key what
  // it makes once per column or table by them. Null for a field without a place.
  const TableLayout* layout = nullptr;
  const ColumnLabel* columnLabel = nullptr;
};

// One printed field: a value type that may be kept after the run (the place's
// texts are static).
struct FieldRecord {
  FieldPlace place;
  // The value as computed in single precision, before the formatter rounds it
  // to six decimals (for a stored cell: its value before the in-place rounding).
  float value = 0.0f;
  std::string text;  // the 11 characters the report prints
  int line = 0;      // 1-based line of the report
  int offset = 0;    // 0-based column of the field's first character in its
                     // line, counted as in the Big5 report (a double-byte
                     // character takes two columns)
};

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_FIELD_PLACE_H_
