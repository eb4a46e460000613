#include "tools/vexword/value_lint.h"

#include <gtest/gtest.h>

namespace vexword {
namespace {

TEST(LintValueTest, WhatTheDecodingUnderstandsIsClean) {
  const std::u16string clean[] = {
      u"",
      u"plain text",
      u"#{amp}#{endl}#{euro}",
      u"#{U+20AC} #{u20ac} #{20AC} #{e9}",
      u"^[Hi^] 90^D ^Q ^^ \\\\ \\\" \\n \\r \\t \\b ^n ^r ^C ^R ^T ^B ^# ^! ^I ^S ^{ ^}",
      u"# not an entity",
      u"#{U+23}{amp}",
      u"#x{",
      u"100#",
  };
  for (const std::u16string& value : clean) {
    EXPECT_TRUE(LintValue(value).empty()) << std::string(value.begin(), value.end());
  }
}

TEST(LintValueTest, EscapesDoNotHideEntities) {
  // "^#" becomes a command sign before entities are read, so no "#{" is left.
  EXPECT_TRUE(LintValue(u"^#{Amp}").empty());
  // An escaped backslash leaves the "#{" to the entity pass.
  ASSERT_EQ(LintValue(u"\\\\#{Amp}").size(), 1u);
}

}  // namespace
}  // namespace vexword
