#include "tools/vexword/compile_command.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/fast_array.h"
#include "platform/heap.h"
#include "platform/paths.h"
#include "tools/vexword/compile_check.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"
#include "tools/vexword/tool_io.h"

namespace vexword {

int RunCompile(const std::string& in_path, const std::string& out_path,
               const CompileOptions& compile, const ToolIo& io) {
  std::ostream& out = io.out;
  std::ostream& err = io.err;
  const std::string label = InputLabel(in_path);
  varnel_private::BinaryWriteOptions options;
  options.order = compile.big_endian ? varnel_private::ByteOrder::kBigEndian
                                     : varnel_private::ByteOrder::kLittleEndian;
  options.key_index = compile.index;
  // Only one thing the size of the input is held at a time: its bytes while
  // they are linted, then the store loaded from it while the file is
  // written, then the store loaded back from the file while it is checked.
  // What carries over from one to the next are the digests of the entries.
  std::optional<FileReplacement> file;
  std::vector<std::uint64_t> digests;
  std::uint64_t file_size = 0;
  {
    std::optional<LoadedDictionary> input;
    std::vector<LintFinding> findings;
    DictionaryForm form;
    {
      std::optional<std::string> bytes = ReadInput(in_path, io);
      if (!bytes) return kExitBadInput;
      form = DetectForm(*bytes);
      findings = LintWithoutLoading(*bytes);
      // Standard input and pipes can be read only once; a regular file is
      // loaded from its stream as the launcher loads it, once its bytes
      // are gone.
      if (in_path == kStandardInputName || !platform::is_regular_file(in_path.c_str())) {
        input = LoadDictionary(*bytes);
      }
    }
    if (!input) input = LoadDictionaryFile(in_path, err);
    if (!input) return kExitBadInput;
    LoadedDictionary& loaded = *input;
    if (!loaded.failure.empty()) {
      err << "vexword: " << label << " does not load cleanly (" << loaded.failure
          << "); nothing written\n";
      return kExitFindings;
    }
    AddEngineVerdict(form, loaded.dictionary.IsLoaded(), findings);
    const std::size_t errors = CountErrors(findings);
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
    const varnel_private::FastArray& store = table.Blocks();
    const std::vector<varnel_private::EntryNumber> numbers =
        varnel_private::ReachableEntries(store);
    if (numbers.size() < loaded.dictionary.Count()) {
      // The binary form cannot hold an empty key, and no lookup reaches one,
      // nor an entry of a block without keys.
      err << "vexword: warning: " << loaded.dictionary.Count() - numbers.size()
          << " entries that no key reaches are left out\n";
    }
    if (const char* header = table.HeaderText()) options.header_text = header;

    const auto count = static_cast<std::uint32_t>(numbers.size());
    const varnel_private::BinaryEntrySource entries = [&store, &numbers](std::uint32_t i) {
      return varnel_private::StoredTexts(store, numbers[i]);
    };
    const varnel_private::BinaryDictionaryWriter writer(count, entries);
    if (!writer.Storable()) {
      err << "vexword: the entries of " << label << " cannot be stored in a binary dictionary\n";
      return kExitFindings;
    }
    digests = DigestEntries(count, entries);
    file.emplace(out_path);
    if (!file->IsOpen() || !writer.Write(file->Stream(), options) || !file->Close()) {
      err << "vexword: " << out_path << ": cannot write the file\n";
      return kExitCannotWrite;
    }
    file_size = writer.FileSize(options.header_text, options.key_index);
  }

  // The input's store is gone; its pages go back before the file's store
  // is built, or the heap would keep them beside it.
  platform::release_free_heap_memory();

  // The file must give back exactly what went in.
  std::ostringstream ignored;
  std::optional<LoadedDictionary> check = LoadDictionaryFile(file->TemporaryPath(), ignored);
  if (!check || !check->dictionary.IsLoaded() || !check->failure.empty() ||
      !HoldsExactly(check->dictionary, digests)) {
    err << "vexword: the binary dictionary does not load back to the same entries; nothing "
           "written\n";
    return kExitFindings;
  }
  const DictionaryForm written_form = check->form;
  check.reset();
  if (!file->Commit()) {
    err << "vexword: " << out_path << ": cannot write the file\n";
    return kExitCannotWrite;
  }
  out << "wrote " << out_path << ": " << DescribeForm(written_form) << ", " << digests.size()
      << (digests.size() == 1 ? " entry, " : " entries, ") << file_size << " bytes\n";
  return 0;
}

}  // namespace vexword
