// The table of the file names that an ending signal (or console event) must
// remove: a fixed number of slots of a fixed length, armed, released and read
// without allocation or locks, so that a signal handler may walk it while the
// run arms and releases slots.
#ifndef ZELVANT_PLATFORM_GUARDED_PATHS_H_
#define ZELVANT_PLATFORM_GUARDED_PATHS_H_

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace zelvant {

template <typename Char, std::size_t kCharacters, int kSlots = 16>
class GuardedPaths {
 public:
  // The slot that now holds `path`, or -1 when it is empty, too long, or
  // every slot is taken.
  int arm(std::basic_string_view<Char> path) {
    if (path.empty() || path.size() >= kCharacters) return -1;
    for (int i = 0; i < kSlots; ++i) {
      int expected = kFree;
      if (!slots_[i].state.compare_exchange_strong(expected, kFilling)) continue;
      std::memcpy(slots_[i].path, path.data(), path.size() * sizeof(Char));
      slots_[i].path[path.size()] = Char(0);
      slots_[i].state.store(kArmed);
      return i;
    }
    return -1;
  }

  void release(int slot) {
    if (slot >= 0 && slot < kSlots) slots_[slot].state.store(kFree);
  }

  // Calls `action` with each armed path (null-terminated).
  template <typename Action>
  void forEachArmed(Action action) {
    for (Slot& slot : slots_) {
      if (slot.state.load() == kArmed) action(slot.path);
    }
  }

 private:
  enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };
  struct Slot {
    std::atomic<int> state{kFree};
    Char path[kCharacters] = {};
  };
  Slot slots_[kSlots];
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_GUARDED_PATHS_H_
