#include "platform/page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace platform {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Sizes on both sides of a page and of the size from which huge pages are
// asked for; every byte is written (a sanitizer build sees any shortfall).
const std::size_t kSizes[] = {0, 1, 4095, 4097, 4 * kMiB - 1, 4 * kMiB, 9 * kMiB + 3};

TEST(PageMemoryTest, PagesAreAlignedAndWhole) {
  for (const std::size_t size : kSizes) {
    void* memory = allocate_pages(size);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 4096, 0u) << size;
    std::memset(memory, 0xA5, size == 0 ? 1 : size);
    free_pages(memory, size);
  }
}

TEST(PageMemoryTest, ArraysSuitEveryTypeAndAreWhole) {
  for (const std::size_t size : kSizes) {
    void* memory = allocate_array(size == 0 ? 1 : size);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % alignof(std::max_align_t), 0u) << size;
    std::memset(memory, 0x5A, size == 0 ? 1 : size);
    free_array(memory, size == 0 ? 1 : size);
  }
}

TEST(PageMemoryTest, ImpossibleSizesRaiseBadAlloc) {
  EXPECT_THROW(allocate_pages(~std::size_t{0}), std::bad_alloc);
  EXPECT_THROW(allocate_array(~std::size_t{0}), std::bad_alloc);
}

}  // namespace
}  // namespace platform
