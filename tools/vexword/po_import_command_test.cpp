// import-po as msgfmt reads a PO file: the declared charset, well-formed
// texts, untranslated and fuzzy entries, the launcher's keys; and keys
// that survive the tools that drop msgctxt.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/peer_tools_test_util.h"
#include "tools/vexword/test_files_test_util.h"
#include "tools/vexword/vexword_run_test_util.h"

namespace vexword {
namespace {

using platform::testing::ScratchFolder;
using testing::HavePeer;
using testing::Outcome;
using testing::RunPeer;
using testing::Vexword;

// Reads the dictionary back through the program's own loader, so the tests judge what a user of
// the file would get, not its bytes. The map sorts by key, so comparisons ignore the order of
// entries in the file, and if a key came twice the later value would win.
std::map<std::string, std::u16string> ValuesOf(const std::string& path) {
  LoadedDictionary loaded = LoadDictionary(ScratchFolder::read_file(path));
  std::map<std::string, std::u16string> values;
  for (const auto& e : varnel_private::CollectEntries(*loaded.dictionary.Table())) {
    values[e.key] = e.value;
  }
  return values;
}

// The header fills exactly five lines, with Content-Type on the third. The line numbers that the
// charset tests expect are counted from this, so adding or removing a field here shifts them.
std::string Header(const std::string& charset) {
  return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" + charset +
         "\\n\"\n\"Content-Transfer-Encoding: 8bit\\n\"\n\"Language: pl\\n\"\n";
}

std::string Entry(const std::string& key, const std::string& text) {
  return "\nmsgctxt \"" + key + "\"\nmsgid \"" + key + "\"\nmsgstr \"" + text + "\"\n";
}

// Chosen to tell the two Central European charsets apart: three of its letters (U+015B, U+0105,
// U+017A) are B6, B1, BC in ISO-8859-2 but 9C, B9, 9F in windows-1250, so reading one as the other
// gives a different string.
const std::u16string kPolish = u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144";

TEST(PoImportCommandTest, ReadsTheDeclaredCharset) {
  ScratchFolder scratch;
  struct Case {
    const char* charset;
    std::string text;  // kPolish in that charset
  };
  // The same ISO-8859-2 bytes come under two spellings of the name, because the charset's name has
  // to match whatever its case.
  const Case cases[] = {
      {"UTF-8", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84"},
      {"ISO-8859-2", "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1"},
      {"iso-8859-2", "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1"},
      {"windows-1250", "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    const std::string po =
        testing::WriteFile(scratch, "pl.po", Header(c.charset) + Entry("/a", c.text));
    // What msgfmt itself accepts.
    if (HavePeer("msgfmt")) {
      EXPECT_EQ(RunPeer({"msgfmt", "-c", "-o", scratch / "pl.mo", po}), 0);
    }
    const std::string out = scratch / "pl.vdct";
    // The file has only "/a", so without --allow-missing the import would be refused for the
    // launcher's keys, whatever the charset.
    const Outcome r = Vexword({"import-po", po, out, "--allow-missing"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ValuesOf(out).at("/a"), kPolish);
    // And the dictionary lints clean.
    EXPECT_EQ(Vexword({"lint", out}).status, 0);
  }
}

// One error for each cause, at the line that holds it (the header's
// Content-Type field is on line 3).
TEST(PoImportCommandTest, RefusesACharsetProblemOnceAtItsLine) {
  ScratchFolder scratch;
  // Three Cyrillic letters in UTF-8. Each of the six bytes is also defined in windows-1251, so
  // decoding alone would succeed with garbage; only the check for text that reads as UTF-8 can
  // notice the wrong header.
  const std::string utf8 = "\xD0\x9F\xD1\x80\xD0\xB8";
  struct Case {
    std::string po;
    bool trust_charset;
    const char* error;  // nullptr: imported
  };
  const Case cases[] = {
      {Header("windows-1251") + Entry("/a", utf8), false,
       "pl.po:3: error: the header's charset is windows-1251, one byte per character, but the "
       "text reads as UTF-8 (line 9)"},
      {Header("ISO-8859-1") + Entry("/a", utf8), false,
       "pl.po:3: error: the header's charset is ISO-8859-1"},
      {Header("windows-1251") + Entry("/a", utf8), true, nullptr},
      {Header("CP1252") + Entry("/a", "ok") + Entry("/b", "\x81"), false,
       "pl.po:13: error: a byte that the header's charset CP1252 does not define (is the charset "
       "right?) [po-undefined-byte]\n"},
      {Header("EBCDIC-US") + Entry("/a", "ok"), false, "pl.po:3: error: the charset EBCDIC-US"},
      {Header("UTF-8") + "\nmsgctxt \"/a\"\nmsgid \"\xC3\"\nmsgstr \"b\"\n", false,
       "pl.po:8: error: the text is not well-formed UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.po);
    const std::string po = testing::WriteFile(scratch, "pl.po", c.po);
    std::vector<std::string> args = {"import-po", po, scratch / "pl.vdct", "--allow-missing"};
    if (c.trust_charset) args.push_back("--trust-charset");
    const Outcome r = Vexword(args);
    if (c.error == nullptr) {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 1);
    // A search, not a comparison, since the scratch folder's path may precede "pl.po" in the
    // message.
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    // The first and the last "error:" are at the same place only when there is just one, so a
    // cause that is reported again for a later text fails here.
    EXPECT_EQ(r.err.find("error:"), r.err.rfind("error:")) << r.err;
  }
}

TEST(PoImportCommandTest, LeavesOutUntranslatedAndFuzzyEntries) {
  ScratchFolder scratch;
  // substr(1) drops the blank line that Entry begins with, so that the fuzzy flag stands directly
  // above the msgctxt it belongs to.
  const std::string po =
      testing::WriteFile(scratch, "in.po",
                         Header("UTF-8") + Entry("/done", "Fertig") + "\n#, fuzzy\n" +
                             Entry("/fuzzy", "Vielleicht").substr(1) + Entry("/empty", ""));
  struct Case {
    std::vector<std::string> flags;
    std::map<std::string, std::u16string> values;
    const char* note;
  };
  // One file, read with and without the flag: --use-fuzzy adds "/fuzzy" but must not bring in
  // "/empty", whose msgstr is empty.
  const Case cases[] = {
      {{}, {{"/done", u"Fertig"}}, "1 fuzzy entry is left out (--use-fuzzy imports them)"},
      {{"--use-fuzzy"}, {{"/done", u"Fertig"}, {"/fuzzy", u"Vielleicht"}}, "1 untranslated entry"},
  };
  for (const Case& c : cases) {
    const std::string out = scratch / "out.vdct";
    std::vector<std::string> args = {"import-po", po, out, "--allow-missing"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const Outcome r = Vexword(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole map is compared, so an entry that should have been left out fails the test as
    // surely as a missing one.
    EXPECT_EQ(ValuesOf(out), c.values);
    EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 untranslated entry (empty msgstr) is left out"), std::string::npos);
  }
  // msgfmt agrees: one message compiled (fuzzy and untranslated left out).
  if (HavePeer("msgfmt")) {
    EXPECT_EQ(RunPeer({"msgfmt", "-c", "-o", scratch / "x.mo", po}), 0);
  }
}

TEST(PoImportCommandTest, RefusesAResultWithoutALauncherKeyUnlessAllowed) {
  ScratchFolder scratch;
  std::string text = Header("UTF-8");
  const std::string left_out = qarn::FullMessageKey(qarn::kLauncherMessageKeys[0]);
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    // The chosen key is present but untranslated, the usual state of an unfinished translation,
    // and must count as missing just as an absent key would.
    text += full == left_out ? Entry(full, "") : Entry(full, "Tekst");
  }
  const std::string po = testing::WriteFile(scratch, "pl.po", text);
  // The old content is not even a dictionary; it only has to be recognizable, to show that a
  // refused import leaves the target untouched.
  const std::string target = testing::WriteFile(scratch, "out.vdct", "old");
  Outcome r = Vexword({"import-po", po, target});
  EXPECT_EQ(r.status, kExitFindings);
  EXPECT_NE(r.err.find("error: the launcher's key \"" + left_out +
                       "\" gets no text: the user would see <<missing loc key>>"),
            std::string::npos)
      << r.err;
  // A key that has its text must not be named, so the refusal points only at what is left to
  // translate.
  EXPECT_EQ(r.err.find("error: the launcher's key \"" +
                       qarn::FullMessageKey(qarn::kLauncherMessageKeys[1])),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ScratchFolder::read_file(target), "old");
  r = Vexword({"import-po", po, target, "--allow-missing"});
  EXPECT_EQ(r.status, 0) << r.err;
  // With --allow-missing the same finding is still reported, but as a warning, and the target is
  // now replaced.
  EXPECT_NE(r.err.find("warning: the launcher's key \"" + left_out + "\" gets no text"),
            std::string::npos)
      << r.err;
  // Every launcher key but the untranslated one. The map holds a key once, so this count also
  // relies on the key list having no duplicates.
  EXPECT_EQ(ValuesOf(target).size(), std::size(qarn::kLauncherMessageKeys) - 1);
}

TEST(PoImportCommandTest, TakesTheKeyFromItsMarkersWithoutMsgctxt) {
  ScratchFolder scratch;
  const std::string body = "msgid \"Hello\"\nmsgstr \"Hallo\"\n";
  struct Case {
    std::string markers;
    std::string key;
  };
  // In a reference the key is percent-encoded: "/a/b%20c%2Bd%C3%A9" decodes to "/a/b c+d" and the
  // UTF-8 bytes C3 A9, which become the key's single Latin-1 byte E9. A plain "+" is a space
  // there, so a real plus sign needs %2B. The comment form runs to the end of its line and is not
  // percent-encoded, so its space stands as it is.
  const Case cases[] = {
      {"#: vexword-key=/a/b\n", "/a/b"},
      {"#: vexword-key:/a/b\n", "/a/b"},  // as written before
      {"#: src/x.c:12 vexword-key:/a/b%20c%2Bd%C3%A9\n", "/a/b c+d\xE9"},
      {"#: vexword-key=/a/b+c%3Ad\n",
       "/a/b c:d"},  // "+" is a space, as translate-toolkit writes it
      {"#. vexword-key: /a/b c\n", "/a/b c"},
      {"#. vexword-key: /a/b\n#: vexword-key:/a/b\n", "/a/b"},
      {"", "Hello"},  // no marker: the msgid, as before
  };
  for (const Case& c : cases) {
    const std::string po =
        testing::WriteFile(scratch, "in.po", Header("UTF-8") + "\n" + c.markers + body);
    const std::string out = scratch / "out.vdct";
    const Outcome r = Vexword({"import-po", po, out, "--allow-missing"});
    ASSERT_EQ(r.status, 0) << c.markers << r.err;
    // Exactly one entry is expected, also where the comment and the reference both carry the key.
    const std::map<std::string, std::u16string> expected = {{c.key, u"Hallo"}};
    EXPECT_EQ(ValuesOf(out), expected) << c.markers;
  }
}

// A localizer's round trip through translate-toolkit, which drops msgctxt
// and the extracted comments (or turns a location into msgctxt): every
// shipped locale comes back byte for byte.
TEST(PoImportCommandTest, ShippedLocalesSurviveTranslateToolkit) {
  if (!HavePeer("po2csv") || !HavePeer("csv2po")) GTEST_SKIP() << "translate-toolkit is absent";
  ScratchFolder scratch;
  const std::string folder = std::string(QARN_SOURCE_DIR) + "/resources/QLRes";
  const std::string source = folder + "/en_US/qarn_launcher.vdct";
  std::size_t locales = 0;
  // Each item in the folder is taken for a locale that holds a launcher dictionary. en_US is among
  // them and is exported with itself as the source.
  for (const auto& locale : std::filesystem::directory_iterator(std::filesystem::u8path(folder))) {
    const std::string dictionary = (locale.path() / "qarn_launcher.vdct").u8string();
    SCOPED_TRACE(dictionary);
    const std::string po = scratch / "x.po";
    const std::string csv = scratch / "x.csv";
    const std::string back_po = scratch / "back.po";
    const std::string back = scratch / "back.vdct";
    ASSERT_EQ(Vexword({"export-po", dictionary, po, "--source", source}).status, 0);
    ASSERT_EQ(RunPeer({"po2csv", po, csv}), 0);
    ASSERT_EQ(RunPeer({"csv2po", csv, back_po}), 0);
    const std::string tool_po = ScratchFolder::read_file(back_po);
    // With the comment gone, the key has to come from the reference, which csv2po may join to the
    // location as "qarn_launcher.vdct:1+vexword-key%3D/a/b".
    EXPECT_EQ(tool_po.find("#. vexword-key"), std::string::npos);  // what the tools dropped
    // No --allow-missing here: each shipped locale must have a text for every launcher key.
    const Outcome r = Vexword({"import-po", back_po, back});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ScratchFolder::read_file(back), ScratchFolder::read_file(dictionary));
    // Through XLIFF and Qt's TS, where the location must read as one: the
    // dictionary's file and a line, none taken from the key.
    if (HavePeer("po2xliff") && HavePeer("xliff2po")) {
      // This route and the next start again from the first export in `po`, not from the result of
      // the route before; only `back_po` and `back` are overwritten.
      const std::string xliff = scratch / "x.xlf";
      ASSERT_EQ(RunPeer({"po2xliff", po, xliff}), 0);
      const std::string xml = ScratchFolder::read_file(xliff);
      EXPECT_NE(xml.find("<context context-type=\"sourcefile\">qarn_launcher.vdct</"
                         "context><context context-type=\"linenumber\">1</context>"),
                std::string::npos);
      // A "/" in the place of the line number would be the start of a key, split off at a colon,
      // as the older form "vexword-key:/a/b" allows.
      EXPECT_EQ(xml.find("linenumber\">/"), std::string::npos);
      ASSERT_EQ(RunPeer({"xliff2po", xliff, back_po}), 0);
      const Outcome x = Vexword({"import-po", back_po, back});
      ASSERT_EQ(x.status, 0) << x.err;
      EXPECT_EQ(ScratchFolder::read_file(back), ScratchFolder::read_file(dictionary));
    }
    if (HavePeer("lconvert")) {
      const std::string ts = scratch / "x.ts";
      ASSERT_EQ(RunPeer({"lconvert", "-i", po, "-o", ts}), 0);
      EXPECT_NE(ScratchFolder::read_file(ts).find(
                    "<location filename=\"qarn_launcher.vdct\" line=\"1\"/>"),
                std::string::npos);
      ASSERT_EQ(RunPeer({"lconvert", "-i", ts, "-o", back_po}), 0);
      const Outcome q = Vexword({"import-po", back_po, back});
      ASSERT_EQ(q.status, 0) << q.err;
      EXPECT_EQ(ScratchFolder::read_file(back), ScratchFolder::read_file(dictionary));
    }
    ++locales;
  }
  // Guards against a loop that passes because it found few or no locales.
  EXPECT_GE(locales, 8u);
}

TEST(PoImportCommandTest, AnEntityLikeTextTypedByATranslatorComesBackAsTyped) {
  ScratchFolder scratch;
  const std::string po = testing::WriteFile(
      scratch, "in.po", Header("UTF-8") + Entry("/a", "#{x} #{amp} #{U+23}{amp} #{"));
  const std::string out = scratch / "out.vdct";
  ASSERT_EQ(Vexword({"import-po", po, out, "--allow-missing"}).status, 0);
  // Only a known name in full form is decoded: "#{amp}" becomes "&", while "#{x}" and the unclosed
  // "#{" stay. "#{U+23}{amp}" gives "#" followed by the plain text "{amp}", and the result is not
  // decoded a second time.
  EXPECT_EQ(ValuesOf(out).at("/a"), u"#{x} & #{amp} #{");
  const std::string again = scratch / "again.po";
  ASSERT_EQ(Vexword({"export-po", out, again}).status, 0);
  // Export escapes only what would be read as something else: the literal "#{amp}" gets its "#"
  // written as "#{U+23}", while "#{x}", "&" and "#{" go out unchanged. The closing quotation mark
  // and line break in the search pin the end of the text.
  EXPECT_NE(ScratchFolder::read_file(again).find("msgstr \"#{x} & #{U+23}{amp} #{\"\n"),
            std::string::npos)
      << ScratchFolder::read_file(again);
}

}  // namespace
}  // namespace vexword
