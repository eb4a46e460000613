// An owning handle of a reference-counted engine object.
#pragma once

#include <utility>

#include "dictionary/ref_count_obj.h"

namespace varnel_private {

// Holds one reference to a RefCountObj (or nothing); copies share it, and
// the last reference let go deletes the object.
template <typename T>
class RefPtr {
 public:
  RefPtr() noexcept = default;
  RefPtr(const RefPtr& other) noexcept : RefPtr(other.object_) {}
  RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~RefPtr() {
    if (object_ != nullptr) object_->Release();
  }

  T* get() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  T* operator->() const noexcept { return object_; }

  // A new object, with this handle's reference as its first.
  template <typename... Args>
  static RefPtr Make(Args&&... args) {
    // Reference-counted objects delete themselves, so they are made here
    // and nowhere else.
    return RefPtr(new T(std::forward<Args>(args)...));
  }

 private:
  explicit RefPtr(T* object) noexcept : object_(object) {
    if (object_ != nullptr) object_->AddRef();
  }

  T* object_ = nullptr;
};

}  // namespace varnel_private
