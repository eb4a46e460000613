/*
 * Follows one object's reference count as handles to it are copied, moved, assigned and dropped,
 * with a flag set by its destructor to show when it is deleted.
 */
#include "dictionary/ref_ptr.h"

#include <gtest/gtest.h>

namespace varnel_private {
namespace {

class Tracked : public RefCountObj {
 public:
  explicit Tracked(bool* deleted) : deleted_(deleted) {}
  ~Tracked() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

TEST(RefPtrTest, HandlesShareOneReferenceEachAndTheLastDeletes) {
  bool deleted = false;
  {
    RefPtr<Tracked> first = RefPtr<Tracked>::Make(&deleted);
    EXPECT_EQ(first->RefCount(), 1);
    RefPtr<Tracked> copy = first;
    EXPECT_EQ(first->RefCount(), 2);
    RefPtr<Tracked> moved = std::move(copy);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(first->RefCount(), 2);
    RefPtr<Tracked>& same = moved;
    // The parameter taken by value raises the count to 3 for a moment, and letting it go brings
    // back 2.
    moved = same;  // self-assignment keeps the count
    EXPECT_EQ(first->RefCount(), 2);
    RefPtr<Tracked> empty;
    moved = empty;  // lets go of its reference
    EXPECT_EQ(first->RefCount(), 1);
    empty = std::move(first);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(empty->RefCount(), 1);
    EXPECT_FALSE(deleted);
  }
  EXPECT_TRUE(deleted);
}

}  // namespace
}  // namespace varnel_private
