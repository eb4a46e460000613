#include "tools/vexword/po_key_marker.h"

#include <gtest/gtest.h>

#include "tools/vexword/po_text.h"

namespace vexword {
namespace {

TEST(PoKeyMarkerTest, KeysComeBackFromCommentAndReference) {
  struct Case {
    std::string key;
    const char* comment;
    const char* reference;
  };
  const Case cases[] = {
      {"/qarn/provisioning/EULA", "vexword-key: /qarn/provisioning/EULA",
       "vexword-key=/qarn/provisioning/EULA"},
      // One word whatever the key holds: spaces, "+", "%", quotation marks,
      // commas, Latin-1 bytes (their PO text's UTF-8), line breaks.
      {"/a b+c%d\",e\xE9", "vexword-key: /a b+c%d\",e\xC3\xA9",
       "vexword-key=/a%20b%2Bc%25d%22%2Ce%C3%A9"},
      // No colon, so that it reads as a location's file, not FILE:LINE.
      {"/a:7", "vexword-key: /a:7", "vexword-key=/a%3A7"},
      {std::string("/x\ny\0", 5), "vexword-key: /x#{lf}y#{U+0000}",
       "vexword-key=/x%23%7Blf%7Dy%23%7BU%2B0000%7D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyComment(c.key), c.comment);
    EXPECT_EQ(KeyReference(c.key), c.reference);
    EXPECT_TRUE(IsKeyReference(c.reference));
    const std::optional<std::string> from_comment = KeyTextOfComment(c.comment);
    const std::optional<std::string> from_reference = KeyTextOfReference(c.reference);
    ASSERT_TRUE(from_comment && from_reference) << c.reference;
    EXPECT_EQ(KeyOfPoText(*from_comment), c.key);
    EXPECT_EQ(KeyOfPoText(*from_reference), c.key);
  }
}

TEST(PoKeyMarkerTest, LocationsAreFileAndLine) {
  EXPECT_EQ(LocationReference("qarn_launcher.vdct", 3), "qarn_launcher.vdct:3");
  // Still one word with one colon, whatever the name holds.
  EXPECT_EQ(LocationReference("a b:c.vdct", 12), "a%20b%3Ac.vdct:12");
  EXPECT_FALSE(IsKeyReference(LocationReference("vexword-key.vdct", 1)));
}

TEST(PoKeyMarkerTest, OtherCommentsAndReferencesAreNoMarkers) {
  EXPECT_EQ(KeyTextOfComment("vexword-extra: x"), std::nullopt);
  EXPECT_EQ(KeyTextOfComment("Translators: key"), std::nullopt);
  EXPECT_FALSE(IsKeyReference("src/main.c:12"));
  EXPECT_EQ(KeyTextOfReference("src/main.c:12"), std::nullopt);
  // "+" is a space, as translate-toolkit writes one; a cut escape is refused.
  EXPECT_EQ(KeyTextOfReference("vexword-key=/a+b"), "/a b");
  // As csv2po writes it back, and the form files written before carry.
  EXPECT_EQ(KeyTextOfReference("vexword-key%3D/a%3Ab"), "/a:b");
  EXPECT_EQ(KeyTextOfReference("qarn_launcher.vdct:1+vexword-key%3D/a+b"), "/a b");
  EXPECT_EQ(KeyTextOfReference("vexword-key:/a%3Ab:c"), "/a:b:c");
  EXPECT_EQ(KeyTextOfReference("vexword-key:/a%2"), std::nullopt);
  EXPECT_EQ(KeyTextOfReference("vexword-key:/a%G0"), std::nullopt);
}

}  // namespace
}  // namespace vexword
