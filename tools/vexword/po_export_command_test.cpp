// PO export and import through the command line: every shipped dictionary
// and every fuzz seed survives both round trips exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/test_files_test_util.h"
#include "tools/vexword/vexword_run_test_util.h"

namespace vexword {
namespace {

using platform::testing::ScratchFolder;

using testing::Outcome;
using testing::Vexword;

using Entries = std::map<std::string, std::pair<std::u16string, std::optional<std::u16string>>>;

// Being a sorted map, the result compares equal whatever order the entries are stored in. The
// outcome of the load is not checked here, just as export-po goes on with the entries that were
// read.
Entries EntriesOf(const std::string& bytes) {
  LoadedDictionary loaded = LoadDictionary(bytes);
  Entries entries;
  for (const auto& e : varnel_private::CollectEntries(*loaded.dictionary.Table())) {
    entries[e.key] = {e.value, e.extra};
  }
  return entries;
}

std::vector<std::string> Inputs() {
  namespace fs = std::filesystem;
  std::vector<std::string> inputs;
  // The walk is recursive because dictionaries lie in locale folders below QLRes. A missing folder
  // throws, so it cannot pass as an empty list.
  for (const char* folder : {"/resources/QLRes", "/fuzz/corpus/load_dictionary"}) {
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::u8path(std::string(QARN_SOURCE_DIR) + folder))) {
      if (entry.is_regular_file()) inputs.push_back(entry.path().u8string());
    }
  }
  return inputs;
}

// Tells whether the text form can hold the whole dictionary. A single key without a text form, or
// a single extra text, is enough to need --binary for the file.
bool AllKeysHaveTextForm(const Entries& entries) {
  for (const auto& [key, texts] : entries) {
    if (!KeyHasTextForm(key) || texts.second) return false;
  }
  return true;
}

TEST(PoExportCommandTest, DictionaryToPoToDictionaryKeepsEveryEntry) {
  ScratchFolder scratch;
  const std::vector<std::string> inputs = Inputs();
  // Without a lower bound, a folder that lost its files would let the loop below pass with little
  // or nothing tested.
  ASSERT_GE(inputs.size(), 16u);
  std::size_t identical = 0;
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const std::string bytes = ScratchFolder::read_file(input);
    const Entries entries = EntriesOf(bytes);
    const std::string po = scratch / "x.po";
    const std::string back = scratch / "x.vdct";
    Outcome r = Vexword({"export-po", input, po});
    ASSERT_EQ(r.status, 0) << r.err;
    const bool shipped = input.find("QLRes") != std::string::npos;
    std::vector<std::string> import = {"import-po", po, back};
    // Chosen from the entries, not the folder: import-po refuses such keys and extra texts when it
    // writes the text form.
    if (!AllKeysHaveTextForm(entries)) import.push_back("--binary");
    // The seeds lack the launcher's keys; a shipped file must not.
    if (!shipped) import.push_back("--allow-missing");
    r = Vexword(import);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string imported = ScratchFolder::read_file(back);
    // An empty text is an untranslated PO entry, which import leaves out:
    // the launcher shows the same for an empty text and for none.
    Entries translated = entries;
    // erase returns the iterator after the removed entry; stepping on from the erased one would be
    // invalid.
    for (auto it = translated.begin(); it != translated.end();) {
      it = it->second.first.empty() ? translated.erase(it) : std::next(it);
    }
    EXPECT_EQ(EntriesOf(imported), translated);
    // The shipped files are in the form import-po writes: byte for byte.
    if (shipped) {
      // Stricter than comparing entries: byte order, line ends and the order of the entries must
      // match as well.
      EXPECT_EQ(imported, bytes);
      ++identical;
    }
    // And once more from the imported file: the same PO file.
    if (translated.size() == entries.size()) {
      // Under the input's name, which the locations carry.
      ScratchFolder again;
      const std::string copy =
          testing::WriteFile(again, std::filesystem::u8path(input).filename().u8string(),
                             ScratchFolder::read_file(back));
      const std::string po2 = scratch / "y.po";
      // The language is fixed for both exports, because the default comes from the folder name.
      // The copy lies in a scratch folder and the input perhaps in de_DE, so the headers would
      // differ.
      ASSERT_EQ(Vexword({"export-po", copy, po2, "--language", "und"}).status, 0);
      ASSERT_EQ(Vexword({"export-po", input, po, "--language", "und"}).status, 0);
      EXPECT_EQ(ScratchFolder::read_file(po2), ScratchFolder::read_file(po));
    }
  }
  // Shows that the byte comparison really ran, for at least 8 shipped files; a changed path would
  // otherwise skip it silently.
  EXPECT_GE(identical, 8u);
}

TEST(PoExportCommandTest, PoToDictionaryToPoKeepsEveryEntry) {
  ScratchFolder scratch;
  // The msgstr texts mix PO escapes with the tool's own "#{...}" names. In "/a", #{U+23} stands
  // for "#" itself, so the "{amp}" after it must stay plain text and not be read as an escape.
  const std::string po = testing::WriteFile(
      scratch, "in.po",
      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "msgctxt \"/a\"\nmsgid \"A\"\nmsgstr \"Caf\xC3\xA9 ^ \\\\ \\\" #{U+23}{amp} \\t\"\n\n"
      "msgctxt \"/b\"\nmsgid \"B\"\nmsgstr \"\"\n\"line 1\\n\"\n\"line 2\"\n\n"
      "msgctxt \"/c\"\nmsgid \"C\"\nmsgstr \"#{lf}edge#{lf} #{U+D800} #{nbsp}\"\n\n"
      "msgctxt \"/empty\"\nmsgid \"E\"\nmsgstr \"\"\n");
  const std::string dictionary = scratch / "out.vdct";
  // The keys here are not the launcher's, so without --allow-missing the import would be refused.
  Outcome r = Vexword({"import-po", po, dictionary, "--allow-missing"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("1 untranslated entry (empty msgstr) is left out"), std::string::npos)
      << r.err;
  const Entries entries = EntriesOf(ScratchFolder::read_file(dictionary));
  ASSERT_EQ(entries.size(), 3u);
  // The four backslashes in the C++ source are two in the PO file and one in the value;
  // "#{U+23}{amp}" becomes the six characters "#{amp}".
  EXPECT_EQ(entries.at("/a").first, u"Caf\u00E9 ^ \\ \" #{amp} \t");
  EXPECT_EQ(entries.at("/b").first, u"line 1\nline 2");
  // A lone surrogate has no UTF-8 form, so only the escape can carry U+D800 through the PO file.
  // The line feeds at the edges must survive too.
  EXPECT_EQ(entries.at("/c").first, u"\nedge\n \xD800 \u00A0");
  EXPECT_EQ(entries.count("/empty"), 0u);
  // Exported again and imported again: the same entries.
  const std::string po2 = scratch / "again.po";
  ASSERT_EQ(Vexword({"export-po", dictionary, po2}).status, 0);
  const std::string dictionary2 = scratch / "again.vdct";
  ASSERT_EQ(Vexword({"import-po", po2, dictionary2, "--allow-missing"}).status, 0);
  // The dictionaries are compared, not the PO files: exported without a source, "/a" gets its key
  // as msgid where the first file had "A".
  EXPECT_EQ(ScratchFolder::read_file(dictionary2), ScratchFolder::read_file(dictionary));
}

TEST(PoExportCommandTest, ImportRefusesWhatItCannotWriteAndKeepsTheOldOutput) {
  ScratchFolder scratch;
  // The same target serves each case, so its content "old" must outlast every refusal.
  const std::string target = testing::WriteFile(scratch, "out.vdct", "old");
  const std::string header = "msgid \"\"\nmsgstr \"\"\n\n";
  struct Case {
    std::string po;
    const char* part;
    const char* rule;
  };
  // The wide key cases cover three forms: U+20AC is one UTF-16 unit, U+1F600 is two but must be
  // named as one character, and U+D800 is named without a quoted glyph, having no UTF-8 form.
  const Case cases[] = {
      {header + "msgctxt \"/a\"\nmsgid \"A\"\nmsgstr \"1\"\n\nmsgctxt \"/a\"\nmsgid \"A\"\n"
                "msgstr \"2\"\n",
       ":9: error: the key is given twice (first on line 5)", "po-duplicate-key"},
      {header + "msgctxt \"/\xE2\x82\xAC\"\nmsgid \"A\"\nmsgstr \"1\"\n",
       ":5: error: the key character U+20AC \"\xE2\x82\xAC\" is beyond one byte",
       "po-wide-key-character"},
      {header + "msgctxt \"/a\xF0\x9F\x98\x80\"\nmsgid \"A\"\nmsgstr \"1\"\n",
       "the key character U+1F600 \"\xF0\x9F\x98\x80\" is beyond one byte",
       "po-wide-key-character"},
      {header + "msgctxt \"/#{U+D800}\"\nmsgid \"A\"\nmsgstr \"1\"\n",
       "the key character U+D800 is beyond one byte", "po-wide-key-character"},
      {header + "msgctxt \"/a=b\"\nmsgid \"A\"\nmsgstr \"1\"\n", "use --binary",
       "po-key-needs-binary"},
      {header + "msgid \"A\"\nmsgid_plural \"As\"\nmsgstr[0] \"1\"\n", "plural", "po-plural-entry"},
      // Ill-formed UTF-8: never replaced by U+FFFD.
      {header + "msgctxt \"/a\"\nmsgid \"A\"\nmsgstr \"caf\xE9\"\n",
       ":6: error: the text is not well-formed UTF-8", "po-not-utf8"},
      {header + "msgctxt \"/a\"\nmsgid \"A\"\nmsgstr \"\"\n\"ok\"\n\"\xED\xA0\x80\"\n",
       ":8: error: the text is not well-formed UTF-8", "po-not-utf8"},
      // The key markers must agree with msgctxt.
      {header + "#. vexword-key: /b\nmsgctxt \"/a\"\nmsgid \"A\"\nmsgstr \"1\"\n",
       "the entry names two keys", "po-conflicting-keys"},
      {header + "#: vexword-key:/a%2\nmsgid \"A\"\nmsgstr \"1\"\n", "malformed % escape",
       "po-malformed-key-reference"},
      // A charset this system does not convert, and a byte the declared
      // charset does not define (a Shift_JIS lead byte with no second byte).
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=x-unheard-of\\n\"\n",
       "charset x-unheard-of of the header cannot be converted here; convert the file to UTF-8 "
       "first: msgconv --to-code=UTF-8 IN -o OUT",
       "po-charset-unsupported"},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=Shift_JIS\\n\"\n\n"
       "msgctxt \"/a\"\nmsgid \"A\"\nmsgstr \"ok\"\n\nmsgctxt \"/b\"\nmsgid \"B\"\nmsgstr "
       "\"\x93\"\n",
       ":10: error: a byte that the header's charset Shift_JIS does not define",
       "po-undefined-byte"},
      {header + "msgctxt \"\"\nmsgid \"A\"\nmsgstr \"1\"\n", ":5: error: the key is empty",
       "po-empty-key"},
      {header + "#. vexword-extra: x\nmsgctxt \"/a\"\nmsgid \"A\"\nmsgstr \"1\"\n",
       "extra texts need a binary dictionary", "po-extra-text-needs-binary"},
      // No charset declared: UTF-8, which a Latin-2 letter is not.
      {"msgctxt \"/a\"\nmsgid \"A\"\nmsgstr \"\xBF\"\n",
       ":3: error: the text is not well-formed UTF-8", "po-not-utf8"},
  };
  for (const Case& c : cases) {
    const std::string po = testing::WriteFile(scratch, "in.po", c.po);
    // With --allow-missing the absent launcher keys cannot be the cause of the refusal, so each
    // status comes from the case itself.
    const Outcome r = Vexword({"import-po", po, target, "--allow-missing"});
    EXPECT_EQ(r.status, kExitFindings) << c.po;
    EXPECT_NE(r.err.find(c.part), std::string::npos) << r.err;
    // The brackets and the line feed pin the whole rule name at the end of a message line; a
    // longer name that merely contains it would not match.
    EXPECT_NE(r.err.find(" [" + std::string(c.rule) + "]\n"), std::string::npos) << r.err;
    EXPECT_EQ(ScratchFolder::read_file(target), "old");
  }
}

TEST(PoExportCommandTest, TemplateHoldsTheLauncherKeys) {
  ScratchFolder scratch;
  const std::string pot = scratch / "t.pot";
  const std::string source =
      std::string(QARN_SOURCE_DIR) + "/resources/QLRes/en_US/qarn_launcher.vdct";
  ASSERT_EQ(Vexword({"export-pot", pot, "--source", source}).status, 0);
  const std::string text = ScratchFolder::read_file(pot);
  for (const char* key : qarn::kLauncherMessageKeys) {
    // Ends inside the opening quote of msgid, so `at + entry.size()` is where the msgid text
    // begins.
    const std::string entry = "msgctxt \"" + qarn::FullMessageKey(key) + "\"\nmsgid \"";
    const std::size_t at = text.find(entry);
    ASSERT_NE(at, std::string::npos) << key;
    // The English text as msgid (wrapped as gettext wraps it), an empty msgstr.
    const std::size_t end = text.find("\nmsgstr ", at);
    ASSERT_NE(end, std::string::npos) << key;
    // The key must not turn up again before msgstr, which shows that msgid holds the English text
    // and not the key. If the key is not found at all, npos is the largest value and still counts
    // as beyond `end`.
    EXPECT_EQ(text.find(qarn::FullMessageKey(key), at + entry.size()) > end, true) << key;
    // `end` is the line feed before msgstr, so the 10 characters of the empty msgstr line start at
    // end + 1.
    EXPECT_EQ(text.compare(end + 1, 10, "msgstr \"\"\n"), 0) << key;
    // A quote at the start of the next line would continue the msgstr, which would then not be
    // empty. At the end of the text the index gives the terminating zero, which passes.
    EXPECT_NE(text[end + 11], '"') << key;
  }
  // Imported untouched, the template is refused: every launcher key would
  // show "<<missing loc key>>".
  const std::string dictionary = scratch / "new.vdct";
  Outcome r = Vexword({"import-po", pot, dictionary});
  EXPECT_EQ(r.status, kExitFindings);
  // Each missing key must be named, not just the first one found.
  for (const char* key : qarn::kLauncherMessageKeys) {
    EXPECT_NE(
        r.err.find("error: the launcher's key \"" + qarn::FullMessageKey(key) + "\" gets no text"),
        std::string::npos)
        << r.err;
  }
  // This 6 and those in the check output below are the number of launcher keys; they have to
  // change with kLauncherMessageKeys.
  EXPECT_NE(r.err.find("6 untranslated entries (empty msgstr) are left out"), std::string::npos)
      << r.err;
  // The target did not exist before, so a refused import must not leave even an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(dictionary)));
  // Written anyway on request; check then refuses it.
  ASSERT_EQ(Vexword({"import-po", pot, dictionary, "--allow-missing"}).status, 0);
  // The file exists this time but holds none of the launcher's keys. check reports its findings on
  // standard output, where import-po used the error stream.
  r = Vexword({"check", dictionary});
  EXPECT_EQ(r.status, kExitFindings);
  EXPECT_NE(r.out.find("0 of 6 launcher keys; 6 errors"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vexword
