// The fast evaluation: a store of computed statistics, so that a report costs
// on the order of k evaluations instead of k squared.
//
// The defining evaluation computes every value afresh at each use; the
// statistics are pure functions of the study table and the mode flags, so a
// value kept from an earlier use is bit for bit the value a new evaluation
// would give, as long as
//   - it is kept per value of the mode flag it reads (the correlation-based
//     statistics), and
//   - it is dropped when the table changes: the formatter's in-place rounding
//     of a printed n1 or n2 cell or of sumN1/sumN2 that changes a stored value
//     starts a new table version (noteStoredRounding).
// A computation that ends the run with a fault stores nothing, so the fast
// evaluation ends at the same field with the same fault.
#ifndef ZELVANT_ENGINE_MEMO_H_
#define ZELVANT_ENGINE_MEMO_H_

#include <array>
#include <cstdint>
#include <vector>

#include "engine/single.h"

namespace zelvant {

// The statistics that are kept, per study.
enum class PerStudyValue : int {
  di,
  rosenthalDi,
  rosenthalCorrelation,
  hunterSchmidtCorrelation,
  sigmaDiSquared,
  weightedTerm1,
  weightedTerm2,
  weightedTerm3,
  zrc2i,
  ti,
  zi,
  errorVariance,
  waiWeight,
  zcli,
  count,
};

// The pooled statistics that are kept (selector variants count separately).
enum class PooledValue : int {
  weightedSum1,
  weightedSum2,
  weightedSum3,
  dPlus,
  rosenthalZrc2,
  rosenthalZ,
  hunterSchmidtR,
  hunterSchmidtSigmaR,
  hunterSchmidtSigmaE,
  hunterSchmidtRc,
  spool1,
  spool2,
  count,
};

class Memo {
 public:
  explicit Memo(int studies);

  // The table changed: every kept value is dropped.
  void tableChanged() { ++version_; }
  std::uint32_t version() const { return version_; }

  // The kept value of study i (1-based) under `form` (0 or 1; 0 for values that
  // read no flag), or compute() kept.
  template <typename Compute>
  Single perStudy(PerStudyValue id, int form, int i, Compute compute) {
    Entry& entry = perStudy_[index(id, form)][static_cast<std::size_t>(i - 1)];
    if (entry.version != version_) {
      const Single value = compute();
      entry = Entry{version_, value.value()};
    }
    return Single(entry.value);
  }

  template <typename Compute>
  Single pooled(PooledValue id, int form, Compute compute) {
    Entry& entry = pooled_[index(id, form)];
    if (entry.version != version_) {
      const Single value = compute();
      entry = Entry{version_, value.value()};
    }
    return Single(entry.value);
  }

 private:
  struct Entry {
    std::uint32_t version = 0;  // 0: never computed
    float value = 0.0f;
  };
  template <typename Id>
  static std::size_t index(Id id, int form) {
    return static_cast<std::size_t>(id) * 2 + static_cast<std::size_t>(form != 0);
  }

  std::uint32_t version_ = 1;
  std::vector<std::vector<Entry>> perStudy_;
  std::array<Entry, static_cast<std::size_t>(PooledValue::count) * 2> pooled_{};
};

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_MEMO_H_
