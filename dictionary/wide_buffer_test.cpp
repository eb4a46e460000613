/*
 * Checks how the growable buffers enlarge themselves, through appending and through Reserve, and
 * that the content survives each reallocation.
 */
#include "dictionary/wide_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace varnel_private {
namespace {

TEST(WideBufferTest, GrowsByHalfUntilItFitsAndKeepsContent) {
  WideBuffer buffer(kInitialBufferCapacity);
  std::vector<std::uint32_t> capacities;
  for (std::uint32_t i = 0; i < 1000; ++i) {
    buffer.Append(static_cast<platform::utf16_char>(i));
    // Records a capacity only when it changes, which leaves the sequence of growth steps.
    if (capacities.empty() || capacities.back() != buffer.Capacity()) {
      capacities.push_back(buffer.Capacity());
    }
  }
  EXPECT_EQ(capacities, (std::vector<std::uint32_t>{256, 384, 576, 864, 1296}));
  ASSERT_EQ(buffer.Length(), 1000u);
  for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(buffer.Data()[i], i);
}

TEST(WideBufferTest, ReserveJumpsStraightToTheFinalCapacity) {
  WideBuffer buffer(256);
  buffer.Reserve(1000);
  EXPECT_EQ(buffer.Capacity(), 1296u);
  // A request below the current capacity returns early and never shrinks the buffer.
  buffer.Reserve(10);
  EXPECT_EQ(buffer.Capacity(), 1296u);
}

// Tiny capacities would never grow by the factor alone.
TEST(WideBufferTest, SmallCapacitiesStillGrow) {
  // Zero is raised to 1, and 1 * 3 / 2 is 1 again, so one is added; the capacities then run 1, 2,
  // 3, 4, 6.
  for (std::uint32_t start : {0u, 1u, 2u}) {
    ByteBuffer buffer(start);
    for (int i = 0; i < 5; ++i) buffer.Append('x');
    EXPECT_EQ(buffer.Length(), 5u) << start;
    EXPECT_GE(buffer.Capacity(), 5u) << start;
  }
}

}  // namespace
}  // namespace varnel_private
