/*
 * Checks that keys compare by their exact bytes although the hash may skip some of them, and that
 * borrowed, copied and empty keys hold their data as promised.
 */
#include "dictionary/byte_run_key.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dictionary/key_hash.h"

namespace varnel_private {
namespace {

// With copy false the key points into s. For a literal argument that is a temporary string, so the
// key must be used within the same full expression.
ByteRunKey Key(const std::string& s, bool copy = true) {
  return ByteRunKey(s.data(), static_cast<std::uint32_t>(s.size()), copy);
}

TEST(KeyHashTest, KnownValuesAndSampling) {
  const auto hash = [](const std::string& s) {
    return KeyHash(reinterpret_cast<const unsigned char*>(s.data()),
                   static_cast<std::uint32_t>(s.size()));
  };
  EXPECT_EQ(hash("abc"), 463u);
  EXPECT_EQ(hash(""), 0u);
  EXPECT_EQ(hash("a"), 97u);
  // Length 20 samples positions 0, 4, 8, 12, 16 only.
  std::string a(20, 'x');
  std::string b = a;
  // Position 1 is not sampled, so the hash stays the same; the later change at position 4 shows.
  b[1] = 'y';
  EXPECT_EQ(hash(a), hash(b));
  b[4] = 'y';
  EXPECT_NE(hash(a), hash(b));
}

TEST(ByteRunKeyTest, EqualityIsExactAndNeedsEqualLengths) {
  EXPECT_TRUE(Key("abc").Equals(Key("abc", false)));
  EXPECT_FALSE(Key("abc").Equals(Key("abd")));
  EXPECT_FALSE(Key("abc").Equals(Key("ab")));
  EXPECT_FALSE(Key("ABC").Equals(Key("abc")));
  EXPECT_TRUE(Key("").Equals(Key("")));
  EXPECT_FALSE(Key("").Equals(Key("a")));
}

TEST(ByteRunKeyTest, KeysThatHashAlikeAreToldApart) {
  std::string a(20, 'x');
  std::string b = a;
  // An unsampled position again: both keys share a bucket and only Equals separates them.
  b[1] = 'y';
  EXPECT_EQ(Key(a).Hash(kKeyBuckets), Key(b).Hash(kKeyBuckets));
  EXPECT_FALSE(Key(a).Equals(Key(b)));
}

TEST(ByteRunKeyTest, EmptyKeyHasNullDataWhateverTheFlag) {
  const char bytes[] = "abc";
  // The pointer is valid here, so the null data comes from the length alone.
  ByteRunKey borrowed(bytes, 0, false);
  ByteRunKey copied(bytes, 0, true);
  EXPECT_EQ(borrowed.Data(), nullptr);
  EXPECT_EQ(copied.Data(), nullptr);
  EXPECT_EQ(copied.Hash(kKeyBuckets), 0u);
}

TEST(ByteRunKeyTest, CopyOfBorrowedKeyOwnsItsBytes) {
  // Held by pointer so that the source bytes can be destroyed before the copy is compared.
  auto bytes = std::make_unique<std::string>("probe");
  ByteRunKey borrowed(bytes->data(), 5, false);
  EXPECT_FALSE(borrowed.Owns());
  ByteRunKey copy(borrowed);
  EXPECT_TRUE(copy.Owns());
  bytes.reset();
  EXPECT_TRUE(copy.Equals(Key("probe")));
}

TEST(ByteRunKeyTest, KeyFromTextKeepsLowBytes) {
  EXPECT_EQ(KeyBytesFromText(u"\u00e9", 1), "\xE9");
  EXPECT_EQ(KeyBytesFromText(u"\u0141", 1), "A");
}

}  // namespace
}  // namespace varnel_private
