/*
 * Checks how a parameter set is built from the caller's record array and how names are looked up
 * in it. Tables of cases drive the first two tests, each failure naming its case. The last test
 * changes the source strings after construction to show that the set holds its own copies.
 */
#include "params/parameter_set.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qarn {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps the map's iteration order, so comparing the vectors checks the sorting as well as the
// entries.
Pairs contents(const ParameterSet& set) {
  return Pairs(set.entries().begin(), set.entries().end());
}

TEST(ParameterSetTest, BuildsFromTheArrayUpToItsEndMarker) {
  struct Case {
    const char* what;
    std::vector<NameValuePair> records;
    Pairs expected;
  };
  // The first two cases have no closing pair of nulls: the constructor must stop at a single null
  // field, or it would read past the vector.
  const std::vector<Case> cases = {
      {"null name first", {{nullptr, "v"}, {"a", "1"}}, {}},
      {"null value first", {{"a", nullptr}, {"b", "1"}}, {}},
      {"null value ends the list",
       {{"a", "1"}, {"b", nullptr}, {"c", "3"}, {nullptr, nullptr}},
       {{"a", "1"}}},
      {"first name wins", {{"k", "first"}, {"k", "second"}, {nullptr, nullptr}}, {{"k", "first"}}},
      {"case matters",
       {{"Name", "1"}, {"name", "2"}, {nullptr, nullptr}},
       {{"Name", "1"}, {"name", "2"}}},
      {"empty name sorts first",
       {{"b", "1"}, {"", "0"}, {nullptr, nullptr}},
       {{"", "0"}, {"b", "1"}}},
      {"byte-wise order",
       {{"AppRunningLocale", "de_DE"},
        {"_x", ""},
        {"AppName", "P"},
        {"--appLocale=", "en_US"},
        {"\xC3\xA9", "e"},
        {"app", "a"},
        {"9", "n"},
        {nullptr, nullptr}},
       {{"--appLocale=", "en_US"},
        {"9", "n"},
        {"AppName", "P"},
        {"AppRunningLocale", "de_DE"},
        {"_x", ""},
        {"app", "a"},
        {"\xC3\xA9", "e"}}},
  };
  for (const Case& c : cases) {
    ParameterSet set(c.records.data());
    EXPECT_EQ(contents(set), c.expected) << c.what;
  }
  EXPECT_TRUE(ParameterSet(nullptr).entries().empty());
}

TEST(ParameterSetTest, FindMatchesExactNamesAndLeavesDefaults) {
  const NameValuePair records[] = {
      {"--appLocale=", "fr_FR"}, {"AppName", ""}, {"MorventCode", "1234"}, {nullptr, nullptr}};
  ParameterSet set(records);
  struct Case {
    const char* name;
    bool found;
    std::string value;
  };
  // An entry with an empty value counts as found and replaces "default" with "", while a miss
  // leaves "default" in place. The "=" belongs to the name, so "--appLocale" misses.
  const Case cases[] = {
      {"--appLocale=", true, "fr_FR"}, {"--appLocale", false, "default"},
      {"appLocale", false, "default"}, {"AppName", true, ""},
      {"appname", false, "default"},   {"MorventCode", true, "1234"},
  };
  for (const Case& c : cases) {
    std::string value = "default";
    EXPECT_EQ(set.Find(c.name, value), c.found) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  std::string untouched = "x";
  EXPECT_FALSE(ParameterSet(nullptr).Find("AppName", untouched));
  EXPECT_EQ(untouched, "x");
}

TEST(ParameterSetTest, CopiesTheCallersTexts) {
  std::string name = "AppName";
  std::string value = "Product";
  const NameValuePair records[] = {{name.c_str(), value.c_str()}, {nullptr, nullptr}};
  ParameterSet set(records);
  // The records still point into these strings, so a set that kept the pointers would not find
  // "Product" under "AppName".
  name.assign("changed");
  value.assign("changed");
  std::string found;
  ASSERT_TRUE(set.Find("AppName", found));
  EXPECT_EQ(found, "Product");
}

}  // namespace
}  // namespace qarn
