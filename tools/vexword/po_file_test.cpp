/*
 * Checks the PO writer and reader against each other and against literal PO text. One test writes
 * entries, reads them back and writes them again, expecting the same bytes; another pins the
 * column at which references wrap. The others feed hand-written input to the reader: files in the
 * looser style of other tools, malformed files with the finding each must give, and headers whose
 * Content-Type line is asked for. The tests share no state, and the line numbers they expect start
 * at 1.
 */
#include "tools/vexword/po_file.h"

#include <gtest/gtest.h>

namespace vexword {
namespace {

// Between them the three entries need every part of the written form: escapes for quotation mark,
// line feed, tab and backslash, an empty msgstr, the fuzzy flag, a comment, references, and an
// entry without a context.
TEST(PoFileTest, WrittenEntriesReadBack) {
  std::vector<PoEntry> entries(3);
  entries[0].has_context = true;
  entries[0].context = "/k";
  entries[0].id = "Source \"text\"";
  entries[0].str = "line one\nline two\ttab \\ end";
  entries[1].id = "no context";
  entries[1].str = "";
  entries[1].fuzzy = true;
  entries[1].comments = {"vexword-extra: x"};
  entries[1].references = {"vexword-key:/k", "src/a.c:3"};
  entries[2].has_context = true;
  entries[2].context = "/bell";
  entries[2].id = "/bell";
  // The C++ escape ends before z, which is no hexadecimal digit, so one byte of value 7 stands
  // between the letters. The writer has no short escape for it and puts out \007, which the reader
  // undoes in its octal branch.
  entries[2].str = "a\x07z";
  const std::string text = WritePo("Content-Type: text/plain; charset=UTF-8\n", entries);
  // An inner line feed forces the long form: an empty string after the keyword, then one string
  // for each line, the first keeping its \n.
  EXPECT_NE(text.find("msgstr \"\"\n\"line one\\n\"\n\"line two\\ttab \\\\ end\"\n"),
            std::string::npos)
      << text;
  const PoContents back = ReadPo(text);
  ASSERT_TRUE(back.problems.empty()) << back.problems[0].message;
  EXPECT_EQ(back.header, "Content-Type: text/plain; charset=UTF-8\n");
  ASSERT_EQ(back.entries.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.entries[i].has_context, entries[i].has_context) << i;
    EXPECT_EQ(back.entries[i].context, entries[i].context) << i;
    EXPECT_EQ(back.entries[i].id, entries[i].id) << i;
    EXPECT_EQ(back.entries[i].str, entries[i].str) << i;
    EXPECT_EQ(back.entries[i].fuzzy, entries[i].fuzzy) << i;
    EXPECT_EQ(back.entries[i].comments, entries[i].comments) << i;
    EXPECT_EQ(back.entries[i].references, entries[i].references) << i;
  }
  EXPECT_EQ(WritePo(back.header, back.entries), text);
}

// As msgcat writes them: on "#:" lines of up to 79 columns.
TEST(PoFileTest, ReferencesWrapAtThePageWidth) {
  const std::string a(30, 'a');
  const std::string b(41, 'b');
  PoEntry e;
  e.id = "x";
  // The words are 30 + 2 = 32 and 41 + 2 = 43 long. With the two columns of the marker and a space
  // before each word that is 2 + 33 + 44 = 79.
  e.references = {a + ":1", b + ":2"};  // exactly 79 columns
  std::string out;
  AppendPoEntry(out, e);
  EXPECT_EQ(out, "\n#: " + a + ":1 " + b + ":2\nmsgid \"x\"\nmsgstr \"\"\n");
  // One character more would make 80, so the second reference opens a new line; that one reaches 2
  // + 1 + 44 = 47 columns, and c:3 still fits behind it, ending at 51.
  e.references = {a + ":1", b + "b:2", "c:3"};
  out.clear();
  AppendPoEntry(out, e);
  EXPECT_EQ(out, "\n#: " + a + ":1\n#: " + b + "b:2 c:3\nmsgid \"x\"\nmsgstr \"\"\n");
}

TEST(PoFileTest, WhatOtherToolsWriteIsRead) {
  const PoContents po = ReadPo(
      "\xEF\xBB\xBF# translator comment\r\n"
      "msgid \"\"\r\nmsgstr \"\"\r\n\"Language: de\\n\"\r\n\r\n"
      "#: src/x.c:1  vexword-key:/a\n#, fuzzy, c-format\nmsgctxt \"/a\"\nmsgid \"A\"\nmsgstr "
      "\"\\x41\\102\"\n"
      "\n#~ msgid \"old\"\n#~ msgstr \"alt\"\n"
      "msgid \"/b\"\nmsgstr \"\"\n  \"B\"\n");
  ASSERT_TRUE(po.problems.empty()) << po.problems[0].message;
  EXPECT_EQ(po.header, "Language: de\n");
  ASSERT_EQ(po.entries.size(), 2u);
  EXPECT_TRUE(po.entries[0].fuzzy);
  EXPECT_EQ(po.entries[0].references, (std::vector<std::string>{"src/x.c:1", "vexword-key:/a"}));
  EXPECT_EQ(po.entries[0].context, "/a");
  // Hexadecimal 41 is 65, the letter A, and octal 102 is 66, the letter B.
  EXPECT_EQ(po.entries[0].str, "AB");
  EXPECT_FALSE(po.entries[1].has_context);
  EXPECT_EQ(po.entries[1].id, "/b");
  EXPECT_EQ(po.entries[1].str, "B");
  EXPECT_EQ(po.entries[1].line, 14u);
}

TEST(PoFileTest, MalformedFilesAreErrorsWithLines) {
  struct Case {
    const char* text;
    // For a damaged string this is the string's own line, for a plural entry that of its msgid.
    std::uint32_t line;
    LintRule rule;
    const char* part;
  };
  const Case cases[] = {
      {"msgid \"a\"\nmsgstr \"b\n", 2, LintRule::kPoMalformedString, "no closing quotation mark"},
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n", 1, LintRule::kPoPluralEntry,
       "plural"},
      {"msgid \"a\"\nmsgstr \"\\q\"\n", 2, LintRule::kPoMalformedString, "escape"},
      {"msgid \"a\"\nmsgstr \"\\0\"\n", 2, LintRule::kPoMalformedString, "zero escape"},
      {"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", 1, LintRule::kPoIncompleteEntry,
       "both msgid and msgstr"},
      {"msgkey \"a\"\n", 1, LintRule::kPoUnknownKeyword, "unknown keyword"},
      {"\"stray\"\n", 1, LintRule::kPoStrayContinuation, "continuation"},
      {"msgid \"a\"\nmsgstr \"\xC3\"\n", 2, LintRule::kPoNotUtf8, "not well-formed UTF-8"},
      {"msgid \"a\"\nmsgstr \"\\303\"\n", 2, LintRule::kPoNotUtf8,
       "not well-formed UTF-8"},  // by escape
      // One finding for one cause: a damaged msgid, msgctxt or continuation
      // is not also a missing one.
      {"msgid \"\xC3\"\nmsgstr \"b\"\n", 1, LintRule::kPoNotUtf8, "not well-formed UTF-8"},
      {"msgctxt \"k\"\nmsgid \"\xFF\"\nmsgstr \"b\"\n", 2, LintRule::kPoNotUtf8,
       "not well-formed UTF-8"},
      {"msgctxt \"\xC3\"\nmsgid \"a\"\nmsgstr \"b\"\n", 1, LintRule::kPoNotUtf8,
       "not well-formed UTF-8"},
      {"msgid \"\"\n\"\xC3\"\nmsgstr \"b\"\n", 2, LintRule::kPoNotUtf8, "not well-formed UTF-8"},
      {"msgid \"a\"\nmsgstr \"\"\n\"\xE2\x82\"\n", 3, LintRule::kPoNotUtf8,
       "not well-formed UTF-8"},
      {"msgid \"a\nmsgstr \"b\"\n", 1, LintRule::kPoMalformedString, "no closing quotation mark"},
      {"msgkey \"a\"\nmsgstr \"b\"\n", 1, LintRule::kPoUnknownKeyword, "unknown keyword"},
      // Without a msgid the entry's first line.
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"c\"\nmsgstr \"d\"\n", 4,
       LintRule::kPoIncompleteEntry, "both msgid and msgstr"},
  };
  for (const Case& c : cases) {
    const PoContents po = ReadPo(c.text);
    // Must stop the test on failure, as the checks below index the first problem.
    ASSERT_EQ(po.problems.size(), 1u) << c.text << ": " << po.problems.back().message;
    EXPECT_EQ(po.problems[0].line, c.line) << c.text;
    EXPECT_EQ(po.problems[0].rule, c.rule) << c.text;
    EXPECT_NE(po.problems[0].message.find(c.part), std::string::npos)
        << c.text << ": " << po.problems[0].message;
  }
}

TEST(PoFileTest, TheHeaderTellsWhereItsContentTypeIs) {
  struct Case {
    const char* text;
    std::uint32_t line;
  };
  const Case cases[] = {
      {"msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"content-type: text/plain\\n\"\n", 4},
      {"# c\nmsgid \"\"\nmsgstr \"Language: de\\nContent-Type: text/plain\\n\"\n", 3},
      {"msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n", 2},  // none: the msgstr's
      {"msgid \"a\"\nmsgstr \"Content-Type: x\"\n", 0},       // no header
  };
  // The header never reaches the handler, so its line can be seen in the result alone; returning
  // true lets the reader go on to the end.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPoEntries(c.text, [](PoEntry&) { return true; }).content_type_line, c.line)
        << c.text;
  }
}

}  // namespace
}  // namespace vexword
