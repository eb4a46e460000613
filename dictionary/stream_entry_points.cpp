// The engine's entry points for callers that hold a dictionary in a standard
// stream (the tools, tests): each reads the stream through a
// StreamByteSource. Kept apart so that a program reading files through
// varnel::ifstream links no standard stream code.
#include <memory>

#include "dictionary/binary_loader.h"
#include "dictionary/dictionary_reader.h"
#include "dictionary/stream_byte_source.h"
#include "dictionary/text_loader.h"
#include "dictionary/vexword_dictionary.h"

namespace varnel_private {

DictionaryReader::DictionaryReader(std::istream& stream)
    : own_source_(std::make_unique<StreamByteSource>(stream)),
      source_(*own_source_),
      line_(kInitialBufferCapacity) {}

MultibyteReader::MultibyteReader(std::istream& stream)
    : DictionaryReader(stream), bytes_(kInitialBufferCapacity) {}

void DictionaryReader::ReadBytes(std::istream& stream, char* buffer, std::uint32_t& count) {
  StreamByteSource source(stream);
  ReadBytes(source, buffer, count);
}

std::unique_ptr<DictionaryReader> CreateReader(std::istream& stream) {
  StreamByteSource source(stream);
  switch (ReaderKindOf(source)) {
    case ReaderKind::kUnicode:
      return std::make_unique<UnicodeReader>(stream);
    case ReaderKind::kByteSwapUnicode:
      return std::make_unique<ByteSwapUnicodeReader>(stream);
    case ReaderKind::kMultibyte:
      break;
  }
  return std::make_unique<MultibyteReader>(stream);
}

void LoadTextBlocks(DictionaryTable& table, std::istream& stream, TextForm form,
                    std::size_t read_bytes, MultibyteConversion conversion) {
  StreamByteSource source(stream);
  LoadTextBlocks(table, source, form, read_bytes, conversion);
}

LoadStatus LoadBinaryDictionary(std::istream& in, DictionaryTable& table) {
  return LoadBinaryDictionary(in, table, nullptr);
}

LoadStatus LoadBinaryDictionary(std::istream& in, DictionaryTable& table,
                                CarriedIndexReport* index) {
  StreamByteSource source(in);
  return LoadBinaryDictionary(source, table, index);
}

void VexwordDictionary::Load(std::istream* stream) {
  if (stream == nullptr) return Load(nullptr);
  StreamByteSource source(*stream);
  Load(&source);
}

bool IsBinaryDictionaryStream(std::istream& stream) {
  StreamByteSource source(stream);
  return IsBinaryDictionaryStream(source);
}

}  // namespace varnel_private
