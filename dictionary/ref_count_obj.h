// Intrusive, non-atomic reference counting for heap objects of the engine.
#pragma once

#include <cstdint>

namespace varnel_private {

// Objects start with no references; the last Release() deletes them, so they
// must live on the heap. The count is deliberately plain: one object belongs
// to one dictionary or one caller's handles. The exception is an immortal
// object, which is never counted nor deleted: nothing ever writes to it, so
// handles on any number of threads may share it at once.
class RefCountObj {
 public:
  RefCountObj() = default;
  RefCountObj(const RefCountObj&) = delete;
  RefCountObj& operator=(const RefCountObj&) = delete;
  virtual ~RefCountObj();

  void AddRef() noexcept {
    if (count_ != kImmortal) ++count_;
  }
  void Release() noexcept;
  bool IsImmortal() const noexcept { return count_ == kImmortal; }
  bool IsShared() const noexcept { return count_ > 1 || IsImmortal(); }
  // References held; 0 for an immortal object.
  std::int32_t RefCount() const noexcept { return IsImmortal() ? 0 : count_; }

 protected:
  struct ImmortalTag {};
  explicit RefCountObj(ImmortalTag) noexcept : count_(kImmortal) {}

 private:
  static constexpr std::int32_t kImmortal = -1;
  std::int32_t count_ = 0;
};

}  // namespace varnel_private
