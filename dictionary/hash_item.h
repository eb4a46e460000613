// The base of everything that can sit in the node table's chains.
#pragma once

#include <cstdint>

namespace varnel_private {

class HashItem {
 public:
  HashItem() = default;
  HashItem(const HashItem&) = delete;
  HashItem& operator=(const HashItem&) = delete;

  virtual ~HashItem();
  virtual std::uint32_t Hash(std::uint32_t modulus) const = 0;
  virtual bool Equals(const HashItem& other) const = 0;

  HashItem* Next() const noexcept { return next_; }
  void SetNext(HashItem* next) noexcept { next_ = next; }

 private:
  HashItem* next_ = nullptr;
};

}  // namespace varnel_private
