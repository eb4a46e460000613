// Internal to the platform layer: the paths of files that an interruption
// (a signal, a console event) removes. The remover runs in a signal handler
// or on a thread of its own, so it must neither allocate nor lock: each path
// waits in a fixed buffer, and a slot is claimed and released with lock-free
// atomics.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>

namespace platform {

template <typename Char, std::size_t PathUnits>
class CleanupSlots {
 public:
  static_assert(std::atomic<int>::is_always_lock_free, "the remover reads the slots");

  // The slot now holding the `length` units of `path` (without terminator),
  // or -1 when the path is too long or every slot is taken.
  int Arm(const Char* path, std::size_t length) noexcept {
    if (length >= PathUnits) return -1;
    for (int i = 0; i < kSlots; ++i) {
      int expected = kFree;
      if (slots_[i].state.compare_exchange_strong(expected, kFilling)) {
        std::memcpy(slots_[i].path, path, length * sizeof(Char));
        slots_[i].path[length] = 0;
        slots_[i].state.store(kArmed);
        return i;
      }
    }
    return -1;
  }

  void Disarm(int slot) noexcept {
    if (slot >= 0 && slot < kSlots) slots_[slot].state.store(kFree);
  }

  // Calls remove(path) for each armed path; safe in a signal handler when
  // `remove` is.
  template <typename Remove>
  void RemoveArmed(Remove&& remove) noexcept {
    for (Slot& slot : slots_) {
      if (slot.state.load() == kArmed) remove(slot.path);
    }
  }

 private:
  static constexpr int kSlots = 8;
  enum State : int { kFree = 0, kFilling = 1, kArmed = 2 };
  struct Slot {
    std::atomic<int> state{kFree};
    Char path[PathUnits];
  };
  Slot slots_[kSlots];
};

}  // namespace platform
