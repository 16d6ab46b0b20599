// The places of the report's fields: which table and row a field belongs to,
// counted against the table's columns.
#include <string>

#include "engine/report.h"

namespace zelvant {

void Report::table(const TableLayout& layout) {
  table_ = &layout;
  rowOpen_ = false;
}

void Report::studyRow(int study) {
  rowColumns_ = table_ ? table_->columns : std::span<const ColumnLabel>{};
  rowOpen_ = table_ != nullptr;
  study_ = study;
  rowLabel_ = {};
  fieldIndex_ = 0;
  // The members of the renderings' record that stay the same along the row;
  // emitField sets the column's.
  FieldPlace& place = record_.place;
  place = FieldPlace{};
  if (!table_) return;
  place.table = table_->name;
  place.study = study;
  place.totalsPlace = table_->totalsPlace;
  place.layout = table_;
}

void Report::totalsRow(std::string_view row, std::span<const ColumnLabel> columns) {
  studyRow(0);
  rowLabel_ = row;
  record_.place.row = row;
  if (!columns.empty()) rowColumns_ = columns;
}

bool Report::hasNextPlace() const {
  return rowOpen_ && static_cast<std::size_t>(fieldIndex_) < rowColumns_.size();
}

FieldPlace Report::nextPlace() const {
  const ColumnLabel& column = rowColumns_[static_cast<std::size_t>(fieldIndex_)];
  FieldPlace place;
  place.section = column.section.empty() ? table_->section : column.section;
  place.table = table_->name;
  place.study = study_;
  place.row = rowLabel_;
  place.label = column.label;
  place.codeName = column.codeName;
  place.column = fieldIndex_;
  place.totalsPlace = table_->totalsPlace;
  place.layout = table_;
  place.columnLabel = &column;
  return place;
}

}  // namespace zelvant
