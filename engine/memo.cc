/*
 * Starts every stored value and partial sum as stale, and on a cell change marks stale just what
 * depends on it.
 */
#include "engine/memo.h"

#include <algorithm>

namespace zelvant {

Memo::Memo(int studies)
    : studies_(studies),
      rowVersions_(static_cast<std::size_t>(studies), 1),
      studyEntries_(static_cast<std::size_t>(studies) * kStudySlots) {
  for (PartialSums& sums : sums_) {
    sums.partial.assign(static_cast<std::size_t>(studies), 0.0f);
    sums.staleFrom = 1;
    sums.lastChanged = studies;
  }
}

void Memo::cellChanged(int study) {
  ++rowVersions_[static_cast<std::size_t>(study - 1)];
  ++pooledVersion_;
  for (PartialSums& sums : sums_) {
    // Changes accumulate until the next sum: from up to date, studies 5 then 3 give staleFrom 3,
    // lastChanged 5.
    sums.staleFrom = std::min(sums.staleFrom, study);
    sums.lastChanged = std::max(sums.lastChanged, study);
  }
}

}  // namespace zelvant
