// The fast evaluation: a store of computed statistics, so that a report costs
// on the order of k evaluations instead of k squared.
//
// The statistics are defined as pure functions of the study table, the three
// program-wide values and the mode flags; without a store (Analysis::memo
// null) every value is computed as defined, afresh at each use. With a store,
// the statistics that are costly to recompute pass through reuseOrCompute or
// sumOverStudies, and a value computed earlier is returned as long as it is,
// bit for bit, the value a new evaluation would give:
//   - every stored value is kept once per value of the one mode flag it reads;
//     which flag that is, is part of the value's declaration below (flagRead),
//     so no call site names a flag;
//   - a per-study value reads only its own study's cells, the configuration and
//     its flag: it is dropped when the in-place rounding of a printed cell
//     changes that study's row, and kept when another row changes;
//   - a sum over the studies keeps its left-to-right partial sums: when study i
//     changes, the partial sums before i stay, and the recomputation from i
//     stops as soon as a partial sum after the last changed study comes out as
//     it was (every later partial sum then is as it was too);
//   - a pooled value is dropped whenever a cell or a size total (sumN1, sumN2)
//     changes.
// A computation that ends the run with a fault stores nothing, so the fast
// evaluation ends at the same field with the same fault.
#ifndef ZELVANT_ENGINE_MEMO_H_
#define ZELVANT_ENGINE_MEMO_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/analysis.h"
#include "engine/single.h"

namespace zelvant {

// The mode flag a stored value reads, if any.
enum class ModeFlag : std::uint8_t { none, rosenthalForm, hunterSchmidtForm };

// The per-study values that are stored; flagRead below gives the flag each reads.
enum class StudyValue : std::uint8_t {
  di,           // the configuration's di
  rosenthalDi,  // the configuration's rosenthalDi
  rosenthalCorrelation,
  hunterSchmidtCorrelation,
  sigmaDiSquared,
  inverseVariance,   // 1 / σdi^2, the study's term of twi
  weightedD,         // di / σdi^2, of twdi
  weightedDSquared,  // di * di / σdi^2, of twdsi
  zrc2i,
  ti,
  zi,
  hunterSchmidtErrorVariance,
  waiWeight,
  zcli,
};
inline constexpr std::size_t kStudyValueCount = 14;
static_assert(static_cast<std::size_t>(StudyValue::zcli) + 1 == kStudyValueCount);

constexpr ModeFlag flagRead(StudyValue value) {
  switch (value) {
    case StudyValue::rosenthalCorrelation:
    case StudyValue::zrc2i:
      return ModeFlag::rosenthalForm;
    case StudyValue::hunterSchmidtCorrelation:
    case StudyValue::hunterSchmidtErrorVariance:
      return ModeFlag::hunterSchmidtForm;
    case StudyValue::di:
    case StudyValue::rosenthalDi:
    case StudyValue::sigmaDiSquared:
    case StudyValue::inverseVariance:
    case StudyValue::weightedD:
    case StudyValue::weightedDSquared:
    case StudyValue::ti:
    case StudyValue::zi:
    case StudyValue::waiWeight:
    case StudyValue::zcli:
      return ModeFlag::none;
  }
  return ModeFlag::none;
}

// The sums over the studies (Σj term(j), j = 1..k, from 0) that are stored
// with their partial sums. A term reads only its own study's cells, the
// configuration and the sum's flag.
enum class StudySum : std::uint8_t {
  inverseVariances,                   // Σ 1 / σdj^2
  weightedD,                          // Σ dj / σdj^2
  weightedDSquared,                   // Σ dj * dj / σdj^2
  hunterSchmidtSizeWeightedR,         // Σ (n1 + n2) * rj
  hunterSchmidtSizeWeightedVariance,  // Σ (n1 + n2) * σej^2
  group1SquaredDeviations,            // Σ (n1 - 1) * (s1 * s1)
  group2SquaredDeviations,            // Σ (n2 - 1) * (s2 * s2)
};
inline constexpr std::size_t kStudySumCount = 7;
static_assert(static_cast<std::size_t>(StudySum::group2SquaredDeviations) + 1 == kStudySumCount);

constexpr ModeFlag flagRead(StudySum sum) {
  switch (sum) {
    case StudySum::hunterSchmidtSizeWeightedR:
    case StudySum::hunterSchmidtSizeWeightedVariance:
      return ModeFlag::hunterSchmidtForm;
    case StudySum::inverseVariances:
    case StudySum::weightedD:
    case StudySum::weightedDSquared:
    case StudySum::group1SquaredDeviations:
    case StudySum::group2SquaredDeviations:
      return ModeFlag::none;
  }
  return ModeFlag::none;
}

// The pooled values that are stored; flagRead below gives the flag each reads.
enum class PooledValue : std::uint8_t {
  dPlus,
  rosenthalZrc2,
  hunterSchmidtR,
  hunterSchmidtSigmaR,
  hunterSchmidtSigmaESquared,
  hunterSchmidtRc,
  spool1,
  spool2,
};
inline constexpr std::size_t kPooledValueCount = 8;
static_assert(static_cast<std::size_t>(PooledValue::spool2) + 1 == kPooledValueCount);

constexpr ModeFlag flagRead(PooledValue value) {
  switch (value) {
    case PooledValue::rosenthalZrc2:
      return ModeFlag::rosenthalForm;
    case PooledValue::hunterSchmidtR:
    case PooledValue::hunterSchmidtSigmaR:
    case PooledValue::hunterSchmidtSigmaESquared:
    case PooledValue::hunterSchmidtRc:
      return ModeFlag::hunterSchmidtForm;
    case PooledValue::dPlus:
    case PooledValue::spool1:
    case PooledValue::spool2:
      return ModeFlag::none;
  }
  return ModeFlag::none;
}

class Memo {
 public:
  // A store for a table of `studies` rows, holding nothing yet.
  explicit Memo(int studies);

  // The in-place rounding changed a cell of `study` (1-based): that study's
  // values, the partial sums from it on and every pooled value are dropped.
  void cellChanged(int study);
  // The in-place rounding changed sumN1 or sumN2: every pooled value is dropped.
  void sizeTotalChanged() { ++pooledVersion_; }

  // Study i's stored value `id` under the current value of its flag, or
  // compute() stored. REQUIRES: 1 <= i <= studies.
  template <typename Compute>
  Single study(const Analysis& a, StudyValue id, int i, Compute compute) {
    const auto row = static_cast<std::size_t>(i - 1);
    Entry& entry = studyEntries_[row * kStudySlots + slotOf(a, id)];
    if (entry.version != rowVersions_[row]) {
      const Single value = compute();
      entry = Entry{rowVersions_[row], value.value()};
    }
    return Single(entry.value);
  }

  // The stored pooled value `id`, or compute() stored.
  template <typename Compute>
  Single pooled(const Analysis& a, PooledValue id, Compute compute) {
    Entry& entry = pooledEntries_[slotOf(a, id)];
    if (entry.version != pooledVersion_) {
      const Single value = compute();
      entry = Entry{pooledVersion_, value.value()};
    }
    return Single(entry.value);
  }

  // Σ term(j), j = 1..k from 0, through the stored partial sums.
  template <typename Term>
  Single sum(const Analysis& a, StudySum id, Term term) {
    PartialSums& sums = sums_[slotOf(a, id)];
    const int k = studies_;
    if (k == 0) return Single(0.0f);
    if (sums.staleFrom > k) return Single(sums.partial[static_cast<std::size_t>(k - 1)]);
    const int reuseFrom = sums.lastChanged;
    // Should a term end the run, no partial sum is trusted beyond this point.
    sums.lastChanged = k;
    Single total = sums.staleFrom == 1
                       ? Single(0.0f)
                       : Single(sums.partial[static_cast<std::size_t>(sums.staleFrom - 2)]);
    for (int j = sums.staleFrom; j <= k; ++j) {
      total = total + term(j);
      float& kept = sums.partial[static_cast<std::size_t>(j - 1)];
      if (j >= reuseFrom &&
          std::bit_cast<std::uint32_t>(kept) == std::bit_cast<std::uint32_t>(total.value())) {
        // No term after j changed, and the sum up to j is as it was.
        total = Single(sums.partial[static_cast<std::size_t>(k - 1)]);
        break;
      }
      kept = total.value();
    }
    sums.staleFrom = k + 1;
    sums.lastChanged = 0;
    return total;
  }

 private:
  struct Entry {
    std::uint32_t version = 0;  // 0: never computed
    float value = 0.0f;
  };
  // The partial sums of one sum under one flag value; partial[j - 1] is the
  // sum of the terms 1..j. Those from staleFrom on must be recomputed; those
  // after lastChanged are as they were and are kept once a recomputed one
  // matches. A sum never computed has staleFrom 1 and lastChanged k.
  struct PartialSums {
    std::vector<float> partial;
    int staleFrom = 1;
    int lastChanged = 0;  // set to k by the constructor
  };

  // Every value has a slot for each value of the flag it reads.
  static constexpr std::size_t kStudySlots = kStudyValueCount * 2;

  static std::size_t flagSlot(const Analysis& a, ModeFlag flag) {
    switch (flag) {
      case ModeFlag::rosenthalForm:
        return a.rosenthalForm == CorrelationForm::rhi ? 0 : 1;
      case ModeFlag::hunterSchmidtForm:
        return a.hunterSchmidtForm == CorrelationForm::rhi ? 0 : 1;
      case ModeFlag::none:
        break;
    }
    return 0;
  }
  template <typename Id>
  static std::size_t slotOf(const Analysis& a, Id id) {
    return static_cast<std::size_t>(id) * 2 + flagSlot(a, flagRead(id));
  }

  int studies_;
  std::vector<std::uint32_t> rowVersions_;  // per study, starting at 1
  std::vector<Entry> studyEntries_;         // per study, kStudySlots each
  std::uint32_t pooledVersion_ = 1;
  std::array<Entry, kPooledValueCount * 2> pooledEntries_{};
  std::array<PartialSums, kStudySumCount * 2> sums_;
};

// A per-study value through the store of the fast evaluation, if any.
template <typename Compute>
Single reuseOrCompute(const Analysis& a, StudyValue id, int i, Compute compute) {
  return a.memo ? a.memo->study(a, id, i, compute) : compute();
}

// A pooled value through the store of the fast evaluation, if any.
template <typename Compute>
Single reuseOrCompute(const Analysis& a, PooledValue id, Compute compute) {
  return a.memo ? a.memo->pooled(a, id, compute) : compute();
}

// Σ term(j) over the studies j = 1..k, added left to right from 0, through the
// store of the fast evaluation, if any.
template <typename Term>
Single sumOverStudies(const Analysis& a, StudySum id, Term term) {
  if (a.memo) return a.memo->sum(a, id, term);
  Single total = 0.0f;
  const int k = a.k();
  for (int j = 1; j <= k; ++j) total = total + term(j);
  return total;
}

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_MEMO_H_
