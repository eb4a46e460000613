// Which lines of a text dictionary give which key, held compactly: a large
// dictionary's keys take their bytes and a few words each, not a node and a
// vector each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexword {

class KeyLines {
 public:
  // Records that `line` gives `key` (lines are added in file order).
  void Add(std::string_view key, std::uint32_t line);
  // The first or the last line that gives the key; 0 when none does.
  std::uint32_t FirstLine(std::string_view key) const;
  std::uint32_t LastLine(std::string_view key) const;
  // The keys given on more than one line, in byte order, each with its lines
  // in file order.
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> Repeated() const;
  std::size_t KeyCount() const noexcept { return keys_.size(); }
  // Calls visit(key, first line) for each key, in the order keys first came.
  template <typename Visit>
  void ForEachKey(Visit&& visit) const {
    for (const Key& key : keys_) visit(TextOf(key), key.first);
  }
  void Clear() noexcept;

 private:
  struct Key {
    std::size_t offset;  // in pool_
    std::uint32_t length;
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t more;  // 1 + index into more_ of the lines after the first, or 0
  };
  std::string_view TextOf(const Key& key) const {
    return std::string_view(pool_).substr(key.offset, key.length);
  }
  // The slot holding the key, or the empty slot where it belongs.
  std::size_t SlotOf(std::string_view key, std::size_t hash) const noexcept;
  const Key* Find(std::string_view key) const;
  void Grow();

  std::string pool_;
  std::vector<Key> keys_;
  std::vector<std::uint32_t> slots_;  // 1 + index into keys_, or 0 for empty
  std::vector<std::vector<std::uint32_t>> more_;
};

}  // namespace vexword
