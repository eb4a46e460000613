/*
 * Takes references back and deletes the object when none is left.
 */
#include "dictionary/ref_count_obj.h"

namespace varnel_private {

RefCountObj::~RefCountObj() = default;

void RefCountObj::Release() noexcept {
  if (count_ == kImmortal) return;
  if (--count_ <= 0) delete this;
}

}  // namespace varnel_private
