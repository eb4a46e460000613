// Intrusive, non-atomic reference counting for heap objects of the engine.
#pragma once

#include <cstdint>

namespace varnel_private {

// Objects start with no references; the last Release() deletes them, so they
// must live on the heap. The count is deliberately plain: the engine is used
// from one thread at a time.
class RefCountObj {
 public:
  RefCountObj() = default;
  RefCountObj(const RefCountObj&) = delete;
  RefCountObj& operator=(const RefCountObj&) = delete;
  virtual ~RefCountObj();

  void AddRef() noexcept { ++count_; }
  void Release() noexcept;
  bool IsShared() const noexcept { return count_ > 1; }
  std::int32_t RefCount() const noexcept { return count_; }

 private:
  std::int32_t count_ = 0;
};

}  // namespace varnel_private
