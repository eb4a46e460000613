// A key/value item of the node table.
#pragma once

#include <cstdint>

#include "dictionary/byte_run_key.h"
#include "dictionary/byte_sink.h"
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

  // Key part then value part; returns the sum of both. In text form one line:
  // "key=escaped value" CR LF.
  std::uint32_t Write(ByteSink out, bool raw, CodePageSelector selector) const override;
  // The key only.
  std::uint32_t WriteKeyPart(ByteSink out, bool raw, CodePageSelector selector) const override;
  // Raw big-endian exchanges the bytes of each unit and returns 2 x chars;
  // otherwise as the value write: raw with a selector converts to multibyte
  // (returns bytes written), raw without writes the stored bytes (returns the
  // byte length), text writes the value as EncodeValue spells it, so that
  // the line reads back as the same value, and ends the line (returns 0).
  std::uint32_t WriteValuePart(ByteSink out, bool raw, CodePageSelector selector,
                               ByteOrder order) const override;

  const ValueRef& Value() const noexcept { return value_; }
  void SetValue(const ValueRef& value) noexcept { value_ = value; }

 private:
  std::uint32_t WriteValue(ByteSink out, bool raw, CodePageSelector selector) const;

  ValueRef value_;
};

}  // namespace varnel_private
