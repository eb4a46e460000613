// The launcher key that a key the launcher never looks up probably misspells.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vexword {

// Edits (insertions, deletions, substitutions) that turn `a` into `b` when
// they are at most `bound`, else bound + 1. Only the diagonal band of width
// 2 * bound + 1 is computed, and texts whose lengths differ by more than the
// bound are not compared at all: O(bound * length) instead of O(length^2).
std::size_t BoundedEditDistance(const std::string& a, const std::string& b, std::size_t bound);

class LauncherKeySuggestion {
 public:
  // Suggests keys at most this many edits away (or equal but for case and
  // "_", "-", " ").
  static constexpr std::size_t kMaxEdits = 3;

  LauncherKeySuggestion();

  // The launcher's full key that `key` probably means, or empty: the nearest
  // one within kMaxEdits, the first of equally near ones.
  std::string LikelyMeant(const std::string& key) const;

 private:
  struct Wanted {
    std::string full;
    std::string folded;
  };
  std::vector<Wanted> wanted_;
};

}  // namespace vexword
