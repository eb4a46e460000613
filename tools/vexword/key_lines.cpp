/*
 * Keeps an open-addressing hash table in which slots_ holds key numbers, keys_ the records and
 * pool_ the key bytes one after another. Records refer to the pool by offset, so they stay valid
 * when it reallocates. Lines after the first go to more_, which costs nothing for a key given
 * once.
 */
#include "tools/vexword/key_lines.h"

#include <algorithm>
#include <functional>

namespace vexword {

std::size_t KeyLines::SlotOf(std::string_view key, std::size_t hash) const noexcept {
  // Works as a modulus because the slot count is a power of two: 1024, then doubled. The table
  // must not be empty, or the mask would wrap.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == 0 || TextOf(keys_[held - 1]) == key) return slot;
  }
}

const KeyLines::Key* KeyLines::Find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  const std::uint32_t held = slots_[SlotOf(key, std::hash<std::string_view>{}(key))];
  return held == 0 ? nullptr : &keys_[held - 1];
}

void KeyLines::Grow() {
  // At most half the slots are taken, so every probe ends at an empty one.
  std::vector<std::uint32_t> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 1024 : 2 * old.size(), 0);
  for (const std::uint32_t held : old) {
    if (held == 0) continue;
    const std::string_view text = TextOf(keys_[held - 1]);
    // Only slots move; the numbers they hold stay valid because keys_ is untouched.
    slots_[SlotOf(text, std::hash<std::string_view>{}(text))] = held;
  }
}

void KeyLines::Add(std::string_view key, std::uint32_t line) {
  // Growing has to come before SlotOf, since it changes every slot position. The 513th key takes
  // 1024 slots to 2048.
  if (2 * (keys_.size() + 1) > slots_.size()) Grow();
  const std::size_t slot = SlotOf(key, std::hash<std::string_view>{}(key));
  if (const std::uint32_t held = slots_[slot]; held != 0) {
    Key& known = keys_[held - 1];
    if (known.more == 0) {
      more_.emplace_back();
      known.more = static_cast<std::uint32_t>(more_.size());
    }
    more_[known.more - 1].push_back(line);
    known.last = line;
    return;
  }
  // Takes the pool's size as the offset, so it must run before the append.
  keys_.push_back(Key{pool_.size(), static_cast<std::uint32_t>(key.size()), line, line, 0});
  pool_.append(key.data(), key.size());
  slots_[slot] = static_cast<std::uint32_t>(keys_.size());
}

std::uint32_t KeyLines::FirstLine(std::string_view key) const {
  const Key* found = Find(key);
  return found == nullptr ? 0 : found->first;
}

std::uint32_t KeyLines::LastLine(std::string_view key) const {
  const Key* found = Find(key);
  return found == nullptr ? 0 : found->last;
}

std::vector<std::pair<std::string, std::vector<std::uint32_t>>> KeyLines::Repeated() const {
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> repeated;
  for (const Key& key : keys_) {
    if (key.more == 0) continue;
    std::vector<std::uint32_t> lines = {key.first};
    const std::vector<std::uint32_t>& more = more_[key.more - 1];
    lines.insert(lines.end(), more.begin(), more.end());
    repeated.emplace_back(std::string(TextOf(key)), std::move(lines));
  }
  // Keys are unique here, so the order has no ties.
  std::sort(repeated.begin(), repeated.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return repeated;
}

void KeyLines::Clear() noexcept {
  pool_.clear();
  keys_.clear();
  slots_.clear();
  more_.clear();
}

}  // namespace vexword
