#include "tools/vexword/compile_command.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntry;
using EntryMap = std::map<std::string, std::pair<std::u16string, std::optional<std::u16string>>>;

EntryMap ByKey(const std::vector<BinaryEntry>& entries) {
  EntryMap map;
  for (const BinaryEntry& e : entries) map[e.key] = {e.value, e.extra};
  return map;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  namespace fs = std::filesystem;
  const fs::path target = fs::u8path(path);
  fs::path temporary = target;
  temporary += ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

}  // namespace

int RunCompile(const std::string& in_path, const std::string& out_path,
               const CompileOptions& compile, const ToolIo& io) {
  std::ostream& out = io.out;
  std::ostream& err = io.err;
  const std::string label = InputLabel(in_path);
  const std::optional<std::string> bytes = ReadInput(in_path, io);
  if (!bytes) return kExitBadInput;
  LoadedDictionary loaded = LoadDictionary(*bytes);
  if (!loaded.failure.empty()) {
    err << "vexword: " << label << " does not load cleanly (" << loaded.failure
        << "); nothing written\n";
    return kExitFindings;
  }
  const std::size_t errors = CountErrors(LintFindings(*bytes));
  if (errors > 0 && !compile.force) {
    err << "vexword: " << label << " has " << errors << (errors == 1 ? " error" : " errors")
        << "; nothing written (vexword lint " << in_path
        << " lists them; --force writes the entries the engine loaded)\n";
    return kExitFindings;
  }
  if (errors > 0) {
    err << "vexword: warning: " << label << " has errors; writing what the engine loaded\n";
  }
  const varnel_private::DictionaryTable& table = *loaded.dictionary.Table();
  const std::vector<BinaryEntry> entries = varnel_private::CollectEntries(table);
  if (entries.size() < loaded.dictionary.Count()) {
    // The binary form cannot hold an empty key, and no lookup reaches one,
    // nor an entry of a block without keys.
    err << "vexword: warning: " << loaded.dictionary.Count() - entries.size()
        << " entries that no key reaches are left out\n";
  }

  varnel_private::BinaryWriteOptions options;
  options.order = compile.big_endian ? varnel_private::ByteOrder::kBigEndian
                                     : varnel_private::ByteOrder::kLittleEndian;
  if (const char* header = table.HeaderText()) options.header_text = header;
  std::ostringstream written(std::ios::binary);
  if (!varnel_private::WriteBinaryDictionary(written, entries, options)) {
    err << "vexword: the entries of " << label << " cannot be stored in a binary dictionary\n";
    return kExitFindings;
  }
  const std::string binary = written.str();

  // The file must give back exactly what went in.
  LoadedDictionary check = LoadDictionary(binary);
  if (!check.dictionary.IsLoaded() || !check.failure.empty() ||
      check.dictionary.Count() != entries.size() ||
      ByKey(varnel_private::CollectEntries(*check.dictionary.Table())) != ByKey(entries)) {
    err << "vexword: the binary dictionary does not load back to the same entries; nothing "
           "written\n";
    return kExitFindings;
  }
  if (!WriteWhole(out_path, binary)) {
    err << "vexword: " << out_path << ": cannot write the file\n";
    return kExitCannotWrite;
  }
  out << "wrote " << out_path << ": " << DescribeForm(check.form) << ", " << entries.size()
      << (entries.size() == 1 ? " entry, " : " entries, ") << binary.size() << " bytes\n";
  return 0;
}

}  // namespace vexword
