// A key/value item of the node table.
#pragma once

#include <cstdint>

#include "dictionary/byte_run_key.h"
#include "dictionary/value_ref.h"

namespace varnel_private {

// Hashes and compares by its key alone.
class DictionaryEntry : public ByteRunKey {
 public:
  // Both copy the key (a borrowed probe gives an owning copy).
  DictionaryEntry(const ByteRunKey& key, const unsigned char* value_bytes,
                  std::uint32_t value_byte_length);
  DictionaryEntry(const ByteRunKey& key, ValueRef value);
  ~DictionaryEntry() override;

  const ValueRef& Value() const noexcept { return value_; }
  void SetValue(const ValueRef& value) noexcept { value_ = value; }

 private:
  ValueRef value_;
};

}  // namespace varnel_private
