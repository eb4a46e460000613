// The base of everything that can sit in the node table's chains.
#pragma once

#include <cstdint>

#include "dictionary/byte_order.h"
#include "dictionary/byte_sink.h"
#include "dictionary/code_page_conversion.h"

namespace varnel_private {

class HashItem {
 public:
  HashItem() = default;
  HashItem(const HashItem&) = delete;
  HashItem& operator=(const HashItem&) = delete;

  // Writes the item; returns the bytes counted by the item's form (see the
  // overrides).
  virtual std::uint32_t Write(ByteSink out, bool raw, CodePageSelector selector) const = 0;
  virtual std::uint32_t WriteKeyPart(ByteSink out, bool raw, CodePageSelector selector) const;
  virtual std::uint32_t WriteValuePart(ByteSink out, bool raw, CodePageSelector selector,
                                       ByteOrder order) const;
  virtual ~HashItem();
  virtual std::uint32_t Hash(std::uint32_t modulus) const = 0;
  virtual bool Equals(const HashItem& other) const = 0;

  HashItem* Next() const noexcept { return next_; }
  void SetNext(HashItem* next) noexcept { next_ = next; }

 private:
  HashItem* next_ = nullptr;
};

}  // namespace varnel_private
