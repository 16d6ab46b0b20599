// What an export writes of a field's place, made once per kind of place
// rather than once per field: a run of 2730 studies writes 166 000 field
// records from a few hundred kinds of place (a table's column on a study row
// or on one of its totals rows). The texts are the escaped place members
// before the study and between the study and the value, in the export's
// format; with them, what the field gives the values beyond the report, and
// the text of the column where the place's last field stood in its line.
#ifndef ZELVANT_RENDER_PLACE_TEXTS_H_
#define ZELVANT_RENDER_PLACE_TEXTS_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_place.h"
#include "render/export_run.h"
#include "render/heterogeneity_values.h"

namespace zelvant {

struct PlaceTexts {
  RecordPiece beforeStudy;  // the record up to its study
  RecordPiece afterStudy;   // from after the study up to the value
  StudyEffectPart effect = StudyEffectPart::none;
  RepeatedNumberText offset;  // a field's column in its line
};

class PlaceTextCache {
 public:
  // The texts of `place`: make(place) the first time a place of its table,
  // column and row comes, then kept. A place's section, table, label and code
  // name are those of its declarations (layout, columnLabel); a place without
  // them (made by hand) is made afresh each time. The reference is valid
  // until the next call.
  template <typename Make>
  PlaceTexts& operator()(const FieldPlace& place, Make&& make) {
    // The fields of a row come column by column, and a table's rows mostly
    // have the same columns: the texts of the last row's columns first.
    const auto column = static_cast<std::size_t>(place.column);
    if (place.layout == rowLayout_ && column < row_.size() && place.columnLabel &&
        row_[column].column == place.columnLabel && place.row.size() == rowLabel_.size() &&
        (place.row.empty() || place.row == rowLabel_))
      return *row_[column].texts;
    return lookUp(place, make);
  }
  // Forgets every place's texts (a new run whose texts differ).
  void clear();

 private:
  static constexpr std::size_t kFirstSize = 512;  // a power of two
  struct Slot {
    const TableLayout* layout = nullptr;  // null: a free slot
    const ColumnLabel* column = nullptr;
    std::string_view row;  // one of rows_
    std::unique_ptr<PlaceTexts> texts;
  };
  // Open addressing: the first slot to look at, then the following ones.
  std::size_t firstSlot(const TableLayout* layout, const ColumnLabel* column,
                        std::string_view row) const {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(column);
    h ^= reinterpret_cast<std::uintptr_t>(layout) * 0x9E3779B97F4A7C15u;
    h += row.size() + (row.empty() ? 0u : static_cast<unsigned char>(row.back()));
    h *= 0xFF51AFD7ED558CCDu;
    return static_cast<std::size_t>(h >> 40) & mask_;
  }
  // The texts of `place` from all the places kept, or made and kept; they
  // become those of its column in the last row.
  template <typename Make>
  PlaceTexts& lookUp(const FieldPlace& place, Make&& make) {
    if (!place.layout || !place.columnLabel) return add(place, make(place));
    PlaceTexts* texts = nullptr;
    for (std::size_t i = firstSlot(place.layout, place.columnLabel, place.row); slots_[i].layout;
         i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.column == place.columnLabel && slot.layout == place.layout &&
          slot.row.size() == place.row.size() && (place.row.empty() || slot.row == place.row)) {
        texts = slot.texts.get();
        break;
      }
    }
    if (!texts) texts = &add(place, make(place));
    rememberInRow(place, texts);
    return *texts;
  }
  void rememberInRow(const FieldPlace& place, PlaceTexts* texts);
  // Keeps `texts` for `place` (not yet kept), or only until the next call
  // for a place without declarations.
  PlaceTexts& add(const FieldPlace& place, PlaceTexts texts);
  void grow();

  std::vector<Slot> slots_ = std::vector<Slot>(kFirstSize);
  std::size_t mask_ = kFirstSize - 1;
  std::size_t used_ = 0;
  // The rows of the slots: the cache does not rely on the row's text being
  // static (a deque keeps them in place).
  std::deque<std::string> rows_;
  PlaceTexts scratch_;
  // The last row: its table, its label and the texts of its columns so far.
  struct RowColumn {
    const ColumnLabel* column = nullptr;
    PlaceTexts* texts = nullptr;
  };
  const TableLayout* rowLayout_ = nullptr;
  std::string rowLabel_;
  std::vector<RowColumn> row_;
};

}  // namespace zelvant

#endif  // ZELVANT_RENDER_PLACE_TEXTS_H_
