// The table of studies: k rows of six single-precision cells, filled once by
// the loader and afterwards changed only by the in-place rounding of the n1
// and n2 cells that the report sections print (printAndRoundCell).
#ifndef ZELVANT_ENGINE_STUDY_TABLE_H_
#define ZELVANT_ENGINE_STUDY_TABLE_H_

#include <array>
#include <cassert>
#include <vector>

namespace zelvant {

// Columns of the two-group layout; the correlation layout keeps 0 in columns
// 1 to 3 and the study's r in column 4.
enum class Column : int { m1 = 1, m2 = 2, s1 = 3, s2 = 4, n1 = 5, n2 = 6, r = 4 };

class StudyTable {
 public:
  // The capacity: six single cells a row must fit in 65536 bytes.
  static constexpr int kCapacity = 2730;

  StudyTable() = default;
  // REQUIRES: 0 <= rows <= kCapacity. All cells 0.
  explicit StudyTable(int rows) : rows_(static_cast<std::size_t>(rows)) {}

  int rowCount() const { return static_cast<int>(rows_.size()); }

  // The cell of a 1-based study index and a column.
  float& cell(int study, Column column) { return rows_[index(study)][index(column)]; }
  float cell(int study, Column column) const { return rows_[index(study)][index(column)]; }

  // The same by column number 1 to 6 (the loader reads records by position).
  float& cell(int study, int column) {
    assert(column >= 1 && column <= 6);
    return rows_[index(study)][static_cast<std::size_t>(column - 1)];
  }
  float cell(int study, int column) const {
    assert(column >= 1 && column <= 6);
    return rows_[index(study)][static_cast<std::size_t>(column - 1)];
  }

 private:
  std::size_t index(int study) const {
    assert(study >= 1 && study <= rowCount());
    return static_cast<std::size_t>(study - 1);
  }
  static std::size_t index(Column column) { return static_cast<std::size_t>(column) - 1; }

  std::vector<std::array<float, 6>> rows_;
};

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_STUDY_TABLE_H_
