#include "tools/vexword/key_suggestion.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "localization/launcher_message_keys.h"

namespace vexword {
namespace {

std::string Folded(const std::string& text) {
  std::string folded;
  for (const char c : text) {
    if (c == '_' || c == '-' || c == ' ') continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

}  // namespace

std::size_t BoundedEditDistance(const std::string& a, const std::string& b, std::size_t bound) {
  const std::size_t over = bound + 1;
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if ((n > m ? n - m : m - n) > bound) return over;
  // row[j] is the distance of a's first i characters to b's first j; cells
  // outside the band |i - j| <= bound are more than `bound` and read as over.
  std::vector<std::size_t> row(m + 1, over);
  for (std::size_t j = 0; j <= std::min(m, bound); ++j) row[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t first = i > bound ? i - bound : 1;
    const std::size_t last = std::min(m, i + bound);
    // The cell left of the band, and the diagonal one above it.
    std::size_t diagonal = row[first - 1];
    row[first - 1] = first == 1 && i <= bound ? i : over;
    std::size_t smallest = row[first - 1];
    for (std::size_t j = first; j <= last; ++j) {
      const std::size_t above = row[j];
      const std::size_t cell =
          std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      row[j] = std::min(cell, over);
      smallest = std::min(smallest, row[j]);
      diagonal = above;
    }
    if (smallest > bound) return over;
  }
  return std::min(row[m], over);
}

LauncherKeySuggestion::LauncherKeySuggestion() {
  for (const char* key : qarn::kLauncherMessageKeys) {
    std::string full = qarn::FullMessageKey(key);
    std::string folded = Folded(full);
    wanted_.push_back({std::move(full), std::move(folded)});
  }
}

std::string LauncherKeySuggestion::LikelyMeant(const std::string& key) const {
  const std::string folded = Folded(key);
  const Wanted* best = nullptr;
  std::size_t best_distance = kMaxEdits + 1;
  for (const Wanted& wanted : wanted_) {
    // Only a nearer key can win, so nothing beyond best_distance - 1 edits
    // needs to be counted exactly.
    const std::size_t d =
        folded == wanted.folded ? 0 : BoundedEditDistance(key, wanted.full, best_distance - 1);
    if (d < best_distance) {
      best_distance = d;
      best = &wanted;
    }
    if (best_distance == 0) break;
  }
  return best == nullptr ? std::string() : best->full;
}

}  // namespace vexword
