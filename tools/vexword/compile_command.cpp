#include "tools/vexword/compile_command.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <system_error>
#include <utility>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/fast_array.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"
#include "tools/vexword/tool_io.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntry;

bool SameUnits(const varnel_private::ByteView& stored, const std::u16string& units) {
  // Stored in machine order, as the units are.
  return stored.size == units.size() * sizeof(char16_t) &&
         (stored.size == 0 || std::memcmp(stored.data, units.data(), stored.size) == 0);
}

// True when the loaded store holds exactly the entries: as many, and each
// key found with its value and extra text. The keys are distinct, so equal
// counts leave no room for an entry that is not one of them.
bool HoldsExactly(varnel_private::VexwordDictionary& loaded,
                  const std::vector<BinaryEntry>& entries) {
  const varnel_private::DictionaryTable& table = *loaded.Table();
  if (!table.IsBlockMode() || loaded.Count() != entries.size()) return false;
  const varnel_private::FastArray& store = table.Blocks();
  for (const BinaryEntry& e : entries) {
    const varnel_private::EntryNumber n =
        store.Find(reinterpret_cast<const unsigned char*>(e.key.data()),
                   static_cast<std::uint32_t>(e.key.size()));
    varnel_private::ByteView key;
    varnel_private::ByteView value;
    varnel_private::ByteView extra;
    if (n == varnel_private::kNoEntry || !store.EntryTexts(n, &key, &value, &extra)) return false;
    if (!SameUnits(value, e.value) || (extra.data != nullptr) != e.extra.has_value()) return false;
    if (e.extra && !SameUnits(extra, *e.extra)) return false;
  }
  return true;
}

// An output stream buffer that appends to a string, so the written file is
// not copied out of a string stream afterwards.
class StringSink : public std::streambuf {
 public:
  explicit StringSink(std::string& bytes) : bytes_(bytes) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof()))
      bytes_.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    bytes_.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::string& bytes_;
};

}  // namespace

int RunCompile(const std::string& in_path, const std::string& out_path,
               const CompileOptions& compile, const ToolIo& io) {
  std::ostream& out = io.out;
  std::ostream& err = io.err;
  const std::string label = InputLabel(in_path);
  std::vector<BinaryEntry> entries;
  std::string header_text;
  {
    // The input and its loaded form are gone before the binary file is made.
    std::optional<std::string> bytes = ReadInput(in_path, io);
    if (!bytes) return kExitBadInput;
    LoadedDictionary loaded = LoadDictionary(*bytes);
    if (!loaded.failure.empty()) {
      err << "vexword: " << label << " does not load cleanly (" << loaded.failure
          << "); nothing written\n";
      return kExitFindings;
    }
    const std::size_t errors = CountErrors(LintFindings(*bytes));
    bytes.reset();  // the store holds copies of its texts
    if (errors > 0 && !compile.force) {
      err << "vexword: " << label << " has " << errors << (errors == 1 ? " error" : " errors")
          << "; nothing written (vexword lint " << in_path
          << " lists them; --force writes the entries the engine loaded)\n";
      return kExitFindings;
    }
    // Not even --force turns a dictionary the launcher refuses into one it
    // takes: the entries read before the refusal are not the dictionary.
    if (!loaded.dictionary.IsLoaded()) {
      err << "vexword: the engine refuses " << label << " (vexword lint " << in_path
          << " says why); nothing written\n";
      return kExitFindings;
    }
    if (errors > 0) {
      err << "vexword: warning: " << label << " has errors; writing what the engine loaded\n";
    }
    const varnel_private::DictionaryTable& table = *loaded.dictionary.Table();
    entries = varnel_private::CollectEntries(table);
    if (entries.size() < loaded.dictionary.Count()) {
      // The binary form cannot hold an empty key, and no lookup reaches one,
      // nor an entry of a block without keys.
      err << "vexword: warning: " << loaded.dictionary.Count() - entries.size()
          << " entries that no key reaches are left out\n";
    }
    if (const char* header = table.HeaderText()) header_text = header;
  }

  varnel_private::BinaryWriteOptions options;
  options.order = compile.big_endian ? varnel_private::ByteOrder::kBigEndian
                                     : varnel_private::ByteOrder::kLittleEndian;
  options.header_text = std::move(header_text);
  std::string binary;
  {
    StringSink sink(binary);
    std::ostream written(&sink);
    if (!varnel_private::WriteBinaryDictionary(written, entries, options)) {
      err << "vexword: the entries of " << label << " cannot be stored in a binary dictionary\n";
      return kExitFindings;
    }
  }

  // The file must give back exactly what went in.
  LoadedDictionary check = LoadDictionary(binary);
  if (!check.dictionary.IsLoaded() || !check.failure.empty() ||
      !HoldsExactly(check.dictionary, entries)) {
    err << "vexword: the binary dictionary does not load back to the same entries; nothing "
           "written\n";
    return kExitFindings;
  }
  if (!WriteFileWhole(out_path, binary)) {
    err << "vexword: " << out_path << ": cannot write the file\n";
    return kExitCannotWrite;
  }
  out << "wrote " << out_path << ": " << DescribeForm(check.form) << ", " << entries.size()
      << (entries.size() == 1 ? " entry, " : " entries, ") << binary.size() << " bytes\n";
  return 0;
}

}  // namespace vexword
