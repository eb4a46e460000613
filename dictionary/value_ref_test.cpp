/*
 * Checks the reference counts behind the handle: which operations share a buffer, which add or
 * drop a reference, and which leave the count alone. UseCount() and SharesBufferWith() make the
 * sharing visible, and short UTF-16 texts serve as buffers.
 */
#include "dictionary/value_ref.h"

#include <gtest/gtest.h>

#include <memory>

namespace varnel_private {
namespace {

TEST(ValueRefTest, EmptyHandlesShareOneValue) {
  ValueRef a;
  ValueRef b;
  EXPECT_TRUE(a.SharesBufferWith(b));
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.CharCount(), 0u);
  ValueRef c(u"x", 1);
  c.MakeEmpty();
  EXPECT_TRUE(c.SharesBufferWith(a));
}

TEST(ValueRefTest, CopiesShareAndLastReleaseFrees) {
  ValueRef a(u"abc", 3);
  EXPECT_EQ(a.UseCount(), 1);
  {
    ValueRef b(a);
    EXPECT_TRUE(b.SharesBufferWith(a));
    EXPECT_EQ(a.UseCount(), 2);
  }
  EXPECT_EQ(a.UseCount(), 1);
  EXPECT_EQ(a.ByteLength(), 6u);
  EXPECT_EQ(a.Data()[2], u'c');
}

TEST(ValueRefTest, SelfAndSharedAssignmentChangeNoCounts) {
  ValueRef a(u"abc", 3);
  ValueRef b(a);
  ValueRef& alias = a;
  a = alias;
  EXPECT_EQ(a.UseCount(), 2);
  a = b;
  EXPECT_EQ(a.UseCount(), 2);
  ValueRef other(u"z", 1);
  // Moves a from the "abc" buffer to the "z" buffer: the first count falls from 2 to 1, the second
  // rises from 1 to 2.
  a = other;
  EXPECT_EQ(b.UseCount(), 1);
  EXPECT_EQ(other.UseCount(), 2);
}

TEST(ValueRefTest, MovedFromHandleHoldsNothing) {
  ValueRef a(u"abc", 3);
  ValueRef b(std::move(a));
  EXPECT_TRUE(a.IsNull());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(b.UseCount(), 1);
  ValueRef& same = b;
  b = std::move(same);  // self-move keeps the value
  EXPECT_EQ(b.UseCount(), 1);
  b.Release();
  b.Release();
  EXPECT_TRUE(b.IsNull());
}

TEST(ValueRefTest, OddByteLengthRoundsCharactersDown) {
  const unsigned char bytes[] = {'a', 0, 'b'};
  // Three bytes hold one whole unit, 3 / 2 = 1, yet the third stays readable through Bytes().
  ValueRef v(bytes, 3);
  EXPECT_EQ(v.ByteLength(), 3u);
  EXPECT_EQ(v.CharCount(), 1u);
  EXPECT_EQ(v.Bytes()[2], 'b');
}

}  // namespace
}  // namespace varnel_private
