/*
 * Checks the status kinds through their query methods and the exact text of each. The texts are
 * compared whole, so a change in ToString's wording, spacing or place of the offset fails here.
 */
#include "dictionary/load_status.h"

#include <gtest/gtest.h>

namespace varnel_private {
namespace {

TEST(LoadStatusTest, KindsAndText) {
  EXPECT_TRUE(LoadStatus::Ok().ok());
  EXPECT_EQ(LoadStatus::Ok().ToString(), "OK");
  const LoadStatus bad = LoadStatus::Corruption("value pool ends beyond the file", 1234);
  EXPECT_FALSE(bad.ok());
  EXPECT_TRUE(bad.IsCorruption());
  EXPECT_FALSE(bad.IsNotSupported());
  EXPECT_EQ(bad.ToString(), "Corruption: value pool ends beyond the file (byte 1234)");
  const LoadStatus unknown = LoadStatus::NotSupported("unknown version 3.0", 21);
  EXPECT_TRUE(unknown.IsNotSupported());
  EXPECT_EQ(unknown.ToString(), "Not supported: unknown version 3.0 (byte 21)");
}

}  // namespace
}  // namespace varnel_private
