#include "tools/vexword/pseudo_command.h"

#include <cstring>
#include <optional>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/fast_array.h"
#include "platform/heap.h"
#include "tools/vexword/compile_check.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/lint_report.h"
#include "tools/vexword/pseudo_text.h"
#include "tools/vexword/text_dictionary.h"
#include "tools/vexword/tool_output.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntry;
using varnel_private::BinaryEntryTexts;
using varnel_private::ByteView;

// Output goes to the stream in pieces of about this size.
constexpr std::size_t kChunk = 1 << 20;

std::u16string UnitsOf(ByteView view) {
  std::u16string units(view.size / 2, u'\0');
  if (!units.empty()) std::memcpy(&units[0], view.data, units.size() * 2);  // machine order
  return units;
}

BinaryEntryTexts TextsOf(const BinaryEntry& e) {
  BinaryEntryTexts texts;
  texts.key = ByteView{reinterpret_cast<const unsigned char*>(e.key.data()),
                       static_cast<std::uint32_t>(e.key.size())};
  texts.value = ByteView{reinterpret_cast<const unsigned char*>(e.value.data()),
                         static_cast<std::uint32_t>(e.value.size() * 2)};
  return texts;
}

// One run: the entries written to OUT one by one while lint has the input
// loaded, so that the input, the engine's copy and the output are never all
// held whole; OUT is put in place only when lint finds no error (or when
// forced) and the written file loads back to the digested entries.
class Pseudo {
 public:
  Pseudo(const std::string& in, const std::string& out, const PseudoOptions& options,
         const ToolIo& io)
      : in_(in), label_(InputLabel(in)), options_(options), io_(io), output_(out, io) {}

  int Run(const std::string& out_path) {
    std::optional<std::string> bytes = ReadInput(in_, io_);
    if (!bytes) return kExitBadInput;
    int status = 0;
    DictionaryReport report = ProducingOutput([&] {
      return LintDictionary(*bytes, [&](LoadedDictionary& loaded) { status = Write(loaded); });
    });
    bytes.reset();
    if (status != 0) return status;
    if (const int refused = Refuse(report.findings); refused != 0) return refused;
    report = DictionaryReport();
    if (!ProducingOutput([&] { return Flush(); })) {
      io_.err << "vexword: " << out_path << ": cannot write the file\n";
      return kExitCannotWrite;
    }
    if (left_out_ > 0) {
      io_.err << "vexword: warning: " << left_out_ << " entries that no key reaches are left out\n";
    }
    if (extras_ > 0) {
      io_.err << "vexword: warning: " << extras_
              << (extras_ == 1 ? " extra text is" : " extra texts are")
              << " left out (a text dictionary cannot hold them)\n";
    }
    platform::release_free_heap_memory();
    std::optional<LoadedDictionary> check = output_.LoadBack();
    if (!check || !check->dictionary.IsLoaded() || !check->failure.empty() ||
        !HoldsExactly(check->dictionary, digests_)) {
      io_.err << "vexword: the pseudo-localized dictionary does not load back to its entries (a "
                 "text over the limits?); nothing written\n";
      return kExitFindings;
    }
    return output_.Commit() ? 0 : kExitCannotWrite;
  }

 private:
  // Writes the pseudo-localized entries of the loaded input; a status when
  // it cannot.
  int Write(LoadedDictionary& loaded) {
    // A pseudo-locale of a dictionary the launcher refuses would preview a
    // text the user never sees, forced or not.
    if (!loaded.dictionary.IsLoaded() || !loaded.failure.empty()) {
      io_.err << "vexword: " << label_ << " does not load cleanly (vexword lint " << in_
              << " says why); nothing written\n";
      return kExitFindings;
    }
    const varnel_private::FastArray& store = loaded.dictionary.Table()->Blocks();
    const std::vector<varnel_private::EntryNumber> numbers =
        varnel_private::ReachableEntries(store);
    left_out_ = loaded.dictionary.Count() - numbers.size();
    digests_.reserve(numbers.size());
    for (const varnel_private::EntryNumber n : numbers) {
      const BinaryEntryTexts texts = varnel_private::StoredTexts(store, n);
      BinaryEntry entry{std::string(reinterpret_cast<const char*>(texts.key.data), texts.key.size),
                        PseudoLocalize(UnitsOf(texts.value)), std::nullopt};
      if (!KeyHasTextForm(entry.key)) {
        io_.err << "vexword: " << label_ << ": the key " << ToUtf8(KeyText(entry.key))
                << " cannot be written in a text dictionary; nothing written\n";
        return kExitFindings;
      }
      if (texts.extra.data != nullptr) ++extras_;
      digests_.push_back(DigestEntry(TextsOf(entry)));
      // Without entries, no byte-order mark either: read back from byte 0,
      // a mark alone is a line of its own and would become an entry.
      AppendTextDictionaryLine(entry, digests_.size() == 1, chunk_);
      if (chunk_.size() >= kChunk && output_.IsOpen()) {
        output_.Stream().write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
        chunk_.clear();
      }
    }
    return 0;
  }

  // kExitFindings (with lint's errors) when lint refuses the input and the
  // run is not forced.
  int Refuse(std::vector<LintFinding>& findings) {
    const Counts counts = CountOf(findings);
    if (counts.errors == 0) return 0;
    for (const LintFinding& f : findings) {
      if (f.severity != Severity::kError) continue;
      io_.err << label_;
      if (f.line != 0) io_.err << ":" << f.line;
      io_.err << ": " << (options_.force ? "warning" : "error") << ": " << f.message << " ["
              << RuleId(f.rule) << "]\n";
    }
    if (options_.force) return 0;
    io_.err << "vexword: " << label_
            << ": lint finds errors; nothing written (--force writes it anyway)\n";
    return kExitFindings;
  }

  bool Flush() {
    std::ostream& out = output_.Stream();
    out.write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    chunk_ = std::string();
    return output_.IsOpen() && out && output_.Close();
  }

  std::string in_;
  std::string label_;
  const PseudoOptions& options_;
  const ToolIo& io_;
  StreamedOutput output_;
  std::vector<std::uint64_t> digests_;
  std::string chunk_;  // text not yet written
  std::size_t left_out_ = 0;
  std::size_t extras_ = 0;
};

}  // namespace

int RunPseudo(const std::string& in_path, const std::string& out_path, const PseudoOptions& options,
              const ToolIo& io) {
  return Pseudo(in_path, out_path, options, io).Run(out_path);
}

}  // namespace vexword
