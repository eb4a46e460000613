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
#include "tools/vexword/tool_output.h"

namespace vexword {
namespace {

// Only one thing the size of the input is held at a time: its bytes while
// they are linted, then the store loaded from it while the file is written,
// then the store loaded back from the file while it is checked. What carries
// over from one step to the next are the digests of the entries.

// IN loaded as the launcher loads it, with its lint findings.
struct LintedInput {
  LoadedDictionary loaded;
  std::vector<LintFinding> findings;
};

// Reads and lints IN, then loads it; nullopt when it cannot be read (the
// message is out).
std::optional<LintedInput> ReadAndLint(const std::string& in_path, const ToolIo& io) {
  std::optional<LoadedDictionary> input;
  std::vector<LintFinding> findings;
  DictionaryForm form;
  {
    std::optional<std::string> bytes = ReadInput(in_path, io);
    if (!bytes) return std::nullopt;
    // The form is told once: the lint and the load take it as it is.
    form = DetectForm(*bytes);
    findings = LintWithoutLoading(*bytes, form);
    // Standard input and pipes can be read only once; a regular file is
    // loaded from its stream as the launcher loads it, once its bytes are
    // gone.
    if (in_path == kStandardInputName || !platform::is_regular_file(in_path.c_str())) {
      input = LoadDictionary(*bytes, form);
    }
  }
  if (!input) input = LoadDictionaryFile(in_path, io.err, form);
  if (!input) return std::nullopt;
  AddEngineVerdict(form, input->dictionary.IsLoaded() && input->failure.empty(), findings);
  return LintedInput{std::move(*input), std::move(findings)};
}

// Whether the input may be compiled; false with the reason on `err`.
bool Compilable(const LintedInput& input, const std::string& in_path, bool force,
                std::ostream& err) {
  const std::string label = InputLabel(in_path);
  const LoadedDictionary& loaded = input.loaded;
  if (!loaded.failure.empty()) {
    err << "vexword: " << label << " does not load cleanly (" << loaded.failure
        << "); nothing written\n";
    return false;
  }
  const std::size_t errors = CountErrors(input.findings);
  if (errors > 0 && !force) {
    err << "vexword: " << label << " has " << errors << (errors == 1 ? " error" : " errors")
        << "; nothing written (vexword lint " << in_path
        << " lists them; --force writes the entries the engine loaded)\n";
    return false;
  }
  // Not even --force turns a dictionary the launcher refuses into one it
  // takes: the entries read before the refusal are not the dictionary.
  if (!loaded.dictionary.IsLoaded()) {
    err << "vexword: the engine refuses " << label << " (vexword lint " << in_path
        << " says why); nothing written\n";
    return false;
  }
  if (errors > 0) {
    err << "vexword: warning: " << label << " has errors; writing what the engine loaded\n";
  }
  return true;
}

// What the written file must give back, and how big it is.
struct WrittenFile {
  std::vector<std::uint64_t> digests;
  std::uint64_t size = 0;
};

// Writes the entries that look-ups reach to `file`; the exit status when
// they cannot be stored or written.
std::optional<int> WriteEntries(LoadedDictionary& loaded, const std::string& label,
                                varnel_private::BinaryWriteOptions options, OutputFileStream& file,
                                const ToolIo& io, WrittenFile& written) {
  const varnel_private::DictionaryTable& table = *loaded.dictionary.Table();
  const varnel_private::FastArray& store = table.Blocks();
  const std::vector<varnel_private::EntryNumber> numbers = varnel_private::ReachableEntries(store);
  if (numbers.size() < loaded.dictionary.Count()) {
    // The binary form cannot hold an empty key, and no lookup reaches one,
    // nor an entry of a block without keys.
    io.err << "vexword: warning: " << loaded.dictionary.Count() - numbers.size()
           << " entries that no key reaches are left out\n";
  }
  if (const char* header = table.HeaderText()) options.header_text = header;
  const auto count = static_cast<std::uint32_t>(numbers.size());
  const varnel_private::BinaryEntrySource entries = [&store, &numbers](std::uint32_t i) {
    return varnel_private::StoredTexts(store, numbers[i]);
  };
  written.digests = DigestEntries(count, entries);
  return ProducingOutput([&]() -> std::optional<int> {
    const varnel_private::BinaryDictionaryWriter writer(count, entries);
    if (!writer.Storable()) {
      io.err << "vexword: the entries of " << label << " cannot be stored in a binary dictionary\n";
      return kExitFindings;
    }
    if (!file.IsOpen() || !writer.Write(file.Stream(), options) || !file.Close()) {
      io.err << "vexword: " << file.Path() << ": cannot write the file\n";
      return kExitCannotWrite;
    }
    written.size = writer.FileSize(options.header_text, options.key_index);
    return std::nullopt;
  });
}

// The form of the written file when it loads back to exactly the digested
// entries; nullopt otherwise.
std::optional<DictionaryForm> LoadBack(const OutputFileStream& file,
                                       const std::vector<std::uint64_t>& digests) {
  std::ostringstream ignored;
  std::optional<LoadedDictionary> check = LoadDictionaryFile(file.TemporaryPath(), ignored);
  if (!check || !check->dictionary.IsLoaded() || !check->failure.empty() ||
      !HoldsExactly(check->dictionary, digests)) {
    return std::nullopt;
  }
  return check->form;
}

}  // namespace

int RunCompile(const std::string& in_path, const std::string& out_path,
               const CompileOptions& compile, const ToolIo& io) {
  varnel_private::BinaryWriteOptions options;
  options.order = compile.big_endian ? varnel_private::ByteOrder::kBigEndian
                                     : varnel_private::ByteOrder::kLittleEndian;
  options.key_index = compile.index;
  std::optional<OutputFileStream> file;
  WrittenFile written;
  {
    std::optional<LintedInput> input = ReadAndLint(in_path, io);
    if (!input) return kExitBadInput;
    if (!Compilable(*input, in_path, compile.force, io.err)) return kExitFindings;
    file.emplace(out_path);
    if (!file->IsOpen()) {
      io.err << "vexword: " << out_path << ": cannot write the file\n";
      return kExitCannotWrite;
    }
    if (const std::optional<int> failed =
            WriteEntries(input->loaded, InputLabel(in_path), options, *file, io, written)) {
      return *failed;
    }
  }
  // The input's store is gone; its pages go back before the file's store is
  // built, or the heap would keep them beside it.
  platform::release_free_heap_memory();

  const std::optional<DictionaryForm> written_form = LoadBack(*file, written.digests);
  if (!written_form) {
    io.err << "vexword: the binary dictionary does not load back to the same entries; nothing "
              "written\n";
    return kExitFindings;
  }
  if (!file->Commit(io.err)) return kExitCannotWrite;
  io.out << "wrote " << out_path << ": " << DescribeForm(*written_form) << ", "
         << written.digests.size() << (written.digests.size() == 1 ? " entry, " : " entries, ")
         << written.size << " bytes\n";
  return 0;
}

}  // namespace vexword
