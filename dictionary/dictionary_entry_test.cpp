#include "dictionary/dictionary_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace varnel_private {
namespace {

TEST(DictionaryEntryTest, SurvivesItsProbeAndSharesItsValue) {
  std::string bytes = "probe";
  ValueRef value(u"v", 1);
  DictionaryEntry entry(ByteRunKey(bytes.data(), 5, false), value);
  // Overwrites the bytes the probe pointed at; an entry that merely borrowed them would now
  // compare as "xxxxx".
  bytes.assign("xxxxx");
  EXPECT_TRUE(entry.Equals(ByteRunKey("probe", 5, false)));
  EXPECT_TRUE(entry.Value().SharesBufferWith(value));
  EXPECT_EQ(entry.Hash(1021), ByteRunKey("probe", 5, false).Hash(1021));
}

}  // namespace
}  // namespace varnel_private
