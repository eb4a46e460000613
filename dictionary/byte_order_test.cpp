#include "dictionary/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "dictionary/unaligned_load.h"

namespace varnel_private {
namespace {

// The constant the scans are compiled for against the order the host's
// memory shows, through the loads the scans use.
TEST(ByteOrderTest, HostOrderIsTheOrderOfMemory) {
  const unsigned char bytes[9] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  const auto word = LoadUnaligned<std::uint32_t>(bytes + 1);  // unaligned on purpose
  EXPECT_EQ(word, kHostIsLittleEndian ? 0x04030201u : 0x01020304u);
  EXPECT_NE(kHostIsLittleEndian, kHostIsBigEndian);
  const auto unit = LoadUnaligned<char16_t>(bytes + 7);
  EXPECT_EQ(unit, kHostIsLittleEndian ? 0x0807 : 0x0708);
}

}  // namespace
}  // namespace varnel_private
