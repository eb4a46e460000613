// The banded distance must suggest exactly what the full one does.
#include "tools/vexword/key_suggestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "localization/launcher_message_keys.h"

namespace vexword {
namespace {

// The full O(n * m) table, as the reference.
std::size_t FullEditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  // Distances from the empty prefix of a: reaching j characters of b takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // One row serves for the whole table, so the cell up and to the left is saved here before it
    // is overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A separate copy of the folding, so that the reference does not lean on the code under test.
std::string FoldedForReference(const std::string& text) {
  std::string folded;
  for (const char c : text) {
    if (c == '_' || c == '-' || c == ' ') continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

// The suggestion as made with the full distance: nearest within three edits,
// the first of equally near ones.
std::string ReferenceSuggestion(const std::string& key) {
  std::string best;
  // Starts one past the limit; with the strict comparison below, a distance of 4 never wins and
  // the first of equally near keys stays.
  std::size_t best_distance = LauncherKeySuggestion::kMaxEdits + 1;
  for (const char* wanted : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(wanted);
    // Equal folded forms count as distance 0 whatever the edits: "subsequent-launch" is three
    // substitutions from "Subsequent_Launch", yet it beats any key that is one edit away.
    const std::size_t d =
        FoldedForReference(key) == FoldedForReference(full) ? 0 : FullEditDistance(key, full);
    if (d < best_distance) {
      best_distance = d;
      best = full;
    }
  }
  return best;
}

TEST(KeySuggestionTest, BoundedDistanceIsExactUpToTheBound) {
  const char* const texts[] = {"",
                               "a",
                               "ab",
                               "abc",
                               "kitten",
                               "sitting",
                               "flaw",
                               "lawn",
                               "intention",
                               "execution",
                               "aaaa",
                               "bbbb",
                               "abcdefghij",
                               "jihgfedcba",
                               "abcdefghik",
                               "xabcdefghij",
                               "/qarn/provisioning/EULA",
                               "/qarn/provisioning/EUL"};
  // Goes through ordered pairs, so the longer text comes first as well as second, and each text
  // also meets itself.
  for (const char* a : texts) {
    for (const char* b : texts) {
      const std::size_t full = FullEditDistance(a, b);
      for (std::size_t bound = 0; bound <= 12; ++bound) {
        SCOPED_TRACE(std::string(a) + " / " + b + ", bound " + std::to_string(bound));
        // For "kitten" and "sitting" the distance is 3: bound 2 must give 3, meaning over the
        // bound, and bounds 3 to 12 must give 3 as the exact distance.
        EXPECT_EQ(BoundedEditDistance(a, b, bound), std::min(full, bound + 1));
      }
    }
  }
}

TEST(KeySuggestionTest, SuggestsWhatTheFullDistanceSuggests) {
  const std::string prefix = qarn::kMessageKeyPrefix;
  struct Case {
    std::string key;
    std::string meant;  // empty: no suggestion
  };
  // Swapped letters cost two edits, so "Defualt" is still near enough. The bare prefix is four
  // insertions from the EULA key, one more than allowed, and gets no suggestion.
  const Case cases[] = {
      {prefix + "Subsequent_launch", prefix + "Subsequent_Launch"},
      {prefix + "subsequent-launch", prefix + "Subsequent_Launch"},
      {prefix + "Defualt", prefix + "Default"},
      {prefix + "Default ", prefix + "Default"},
      {prefix + "EUL", prefix + "EULA"},
      {prefix + "EULAS", prefix + "EULA"},
      {prefix + "Updatr", prefix + "Updater"},
      {prefix + "MorventId", prefix + "MorventID"},
      {prefix + "First_Lunch", prefix + "First_Launch"},
      {"/qarn/provisionin/Default", prefix + "Default"},
      {prefix + "Something_Else", ""},
      {"/product/file/00017/label", ""},
      {"", ""},
      {prefix, ""},
  };
  const LauncherKeySuggestion suggestion;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(suggestion.LikelyMeant(c.key), c.meant);
    // Checking the reference on the same keys ties it to the answers written by hand before the
    // random part trusts it alone.
    EXPECT_EQ(suggestion.LikelyMeant(c.key), ReferenceSuggestion(c.key));
  }
  // Random edits of the launcher's keys, near and far.
  std::mt19937 random(2026);
  const std::string letters = "abcdefgLMNOPQ_/-";
  for (int n = 0; n < 2000; ++n) {
    std::string key =
        qarn::FullMessageKey(qarn::kLauncherMessageKeys[random() % qarn::kLauncherMessageKeyCount]);
    // Makes 0 to 6 edits, which puts keys on both sides of the limit of three.
    for (auto edits = random() % 7; edits > 0; --edits) {
      // May equal the key's length, which is valid for an insertion at the end; the other two
      // edits check for it and then leave the key as it is.
      const std::size_t at = random() % (key.size() + 1);
      const char c = letters[random() % letters.size()];
      switch (random() % 3) {
        case 0:
          key.insert(at, 1, c);
          break;
        case 1:
          if (at < key.size()) key.erase(at, 1);
          break;
        default:
          if (at < key.size()) key[at] = c;
          break;
      }
    }
    SCOPED_TRACE(key);
    // Ends the test at the first mismatch, with the trace naming the key, instead of reporting up
    // to 2000 of them.
    ASSERT_EQ(suggestion.LikelyMeant(key), ReferenceSuggestion(key));
  }
}

}  // namespace
}  // namespace vexword
