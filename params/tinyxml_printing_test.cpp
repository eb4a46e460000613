// Pins the printing of the TinyXML build we link: the parameters file's bytes
// depend on it (upstream printing, hexadecimal references passed through).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"
#include "tinyxml.h"

namespace {

// The tree is built in memory, printed to a scratch file and read back, so the comparison covers
// the bytes on disk.
TEST(TinyXmlPrintingTest, PrintsTheExactBytes) {
  TiXmlDocument doc;
  doc.InsertEndChild(TiXmlDeclaration("1.0", "utf-8", ""));
  TiXmlNode* root = doc.InsertEndChild(TiXmlElement("r"));
  TiXmlNode* list = root->InsertEndChild(TiXmlElement("l"));
  // InsertEndChild stores a copy of the node it is given, so the attribute and text must be in
  // place before the element is inserted.
  TiXmlElement a("k");
  a.SetAttribute("n", "say \"hi\"");
  // The hexadecimal reference stays as written, while the decimal one has its ampersand escaped
  // and the tab becomes &#x09;.
  a.InsertEndChild(TiXmlText("&#x41; & &#65; <\t>"));
  list->InsertEndChild(a);
  TiXmlElement b("k");
  b.SetAttribute("n", "e");
  // Even an empty text node is a child, so this element prints with separate start and end tags,
  // unlike the childless one below.
  b.InsertEndChild(TiXmlText(""));
  list->InsertEndChild(b);
  root->InsertEndChild(TiXmlElement("empty"));

  platform::testing::ScratchFolder scratch;
  const std::string path = scratch / "doc.xml";
  {
    platform::File f = platform::open_for_writing(path.c_str());
    ASSERT_TRUE(f);
    doc.Print(f.get());
  }
  EXPECT_EQ(platform::testing::ScratchFolder::read_file(path),
            "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
            "<r>\n"
            "    <l>\n"
            "        <k n='say &quot;hi&quot;'>&#x41; &amp; &amp;#65; &lt;&#x09;&gt;</k>\n"
            "        <k n=\"e\"></k>\n"
            "    </l>\n"
            "    <empty />\n"
            "</r>\n");
}

}  // namespace
