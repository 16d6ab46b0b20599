/*
 * Keeps place texts in an open-addressing table, with the last row's columns as a shortcut before
 * it. Each PlaceTexts has its own allocation, so the pointers in row_ survive when grow moves the
 * slots.
 */
#include "render/place_texts.h"

#include <utility>

namespace zelvant {

void PlaceTextCache::clear() {
  slots_ = std::vector<Slot>(kFirstSize);
  mask_ = kFirstSize - 1;
  used_ = 0;
  rows_.clear();
  rowLayout_ = nullptr;
  rowLabel_.clear();
  // These pointers lead into the slots freed above.
  row_.clear();
}

void PlaceTextCache::rememberInRow(const FieldPlace& place, PlaceTexts* texts) {
  if (place.layout != rowLayout_ || place.row != rowLabel_) {
    rowLayout_ = place.layout;
    rowLabel_ = std::string(place.row);
    row_.clear();
  }
  const auto column = static_cast<std::size_t>(place.column);
  // Skipped columns keep a null label, which the shortcut never matches.
  if (column >= row_.size()) row_.resize(column + 1);
  row_[column] = RowColumn{place.columnLabel, texts};
}

PlaceTexts& PlaceTextCache::add(const FieldPlace& place, PlaceTexts texts) {
  if (!place.layout || !place.columnLabel) {
    scratch_ = std::move(texts);
    return scratch_;
  }
  // The 257th place doubles the 512 slots, as 2 * 257 > 512. Free slots must remain, because they
  // end every probe.
  if (2 * (used_ + 1) > slots_.size()) grow();  // keep it at most half full
  std::size_t i = firstSlot(place.layout, place.columnLabel, place.row);
  while (slots_[i].layout) i = (i + 1) & mask_;
  ++used_;
  rows_.emplace_back(place.row);
  slots_[i] = Slot{place.layout, place.columnLabel, rows_.back(),
                   std::make_unique<PlaceTexts>(std::move(texts))};
  return *slots_[i].texts;
}

void PlaceTextCache::grow() {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
  // Doubling keeps the size a power of two, as the mask requires.
  mask_ = slots_.size() - 1;
  for (Slot& slot : old) {
    if (!slot.layout) continue;
    std::size_t i = firstSlot(slot.layout, slot.column, slot.row);
    while (slots_[i].layout) i = (i + 1) & mask_;
    slots_[i] = std::move(slot);
  }
}

}  // namespace zelvant
