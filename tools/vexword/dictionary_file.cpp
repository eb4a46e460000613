#include "tools/vexword/dictionary_file.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <limits>
#include <streambuf>
#include <utility>

#include "dictionary/binary_loader.h"
#include "dictionary/binary_writer.h"
#include "dictionary/kt_err_exception.h"
#include "platform/input_file.h"
#include "platform/text.h"
#include "tools/vexword/view_buffer.h"

namespace vexword {
namespace {

// Bytes read at a time: the bound looks at each piece before the next is
// read, so a refused input stops within one of them.
constexpr std::size_t kChunk = std::size_t{1} << 20;

// Loads in block mode; a conversion failure is recorded, not raised.
void LoadFrom(std::istream& in, LoadedDictionary& loaded) {
  try {
    loaded.dictionary.Load(&in);
  } catch (const varnel_private::KtErrException& e) {
    loaded.failure = std::string("text conversion failed (") + e.what() + ")";
  }
}

// The open file, or nullopt with a message on `err`.
std::optional<std::ifstream> OpenFile(const std::string& path, std::ostream& err) {
  const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
  if (!wide) {
    err << "vexword: " << path << ": cannot convert the path\n";
    return std::nullopt;
  }
  std::ifstream in = platform::open_input_file(wide.get());
  if (!in.is_open() || in.fail()) {
    err << "vexword: " << path
        << ": cannot open the file: " << OpenFailureText(platform::input_file_failure(wide.get()))
        << "\n";
    return std::nullopt;
  }
  return in;
}

}  // namespace

std::string OpenFailureText(const platform::OpenFailureReason& reason) {
  switch (reason.failure) {
    case platform::OpenFailure::kNotFound:
      return "no such file";
    case platform::OpenFailure::kFolder:
      return "it is a folder";
    case platform::OpenFailure::kAccessDenied:
      return "permission denied";
    case platform::OpenFailure::kNone:
      // It opens now: it was there but did not open a moment ago.
      return "the file did not open";
    case platform::OpenFailure::kOther:
      break;
  }
  return reason.system_text;
}

std::uint64_t LargestInputBytes() noexcept {
  const std::uint64_t largest = varnel_private::LargestBinaryDictionaryBytes();
  const std::uint64_t holdable = std::string().max_size();
  return largest < holdable ? largest : holdable;
}

std::string TooLargeMessage(const std::string& label, std::uint64_t limit) {
  return "vexword: " + label + " goes on past " + std::to_string(limit) +
         " bytes, more than the largest dictionary the formats can hold; nothing read\n";
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::ostream& err,
                                         std::uint64_t limit, InputKind kind) {
  std::optional<std::ifstream> file = OpenFile(path, err);
  if (!file) return std::nullopt;
  std::ifstream& in = *file;
  // Read in pieces that the bound looks at. Once the bound has passed the
  // start (where a line or string it refuses would have shown), the string
  // gets room for the size the file has; a file that cannot seek (a pipe)
  // or that grows meanwhile is read on into a piece of its own, so that a
  // file that has ended (the usual case) does not make the string grow to
  // twice its size.
  std::string bytes;
  std::streamoff size = 0;
  if (in.seekg(0, std::ios::end)) size = in.tellg();
  in.clear();
  in.seekg(0);
  in.clear();  // a pipe cannot seek, and is read from where it stands
  if (size > 0 && static_cast<std::uint64_t>(size) > limit) {
    err << TooLargeMessage(path, limit);
    return std::nullopt;
  }
  const std::size_t known = size > 0 ? static_cast<std::size_t>(size) : 0;
  constexpr std::size_t kWholeAfter = InputBound::kMostBytes + kChunk;
  InputBound bound(kind);
  std::string piece;
  for (;;) {
    const std::size_t had = bytes.size();
    std::size_t got = 0;
    if (had < known) {
      if (had >= kWholeAfter && bytes.capacity() < known) bytes.reserve(known);
      const std::size_t ask = std::min(kChunk, known - had);
      bytes.resize(had + ask);
      in.read(&bytes[had], static_cast<std::streamsize>(ask));
      got = static_cast<std::size_t>(in.gcount());
      bytes.resize(had + got);
    } else {
      piece.resize(kChunk);
      in.read(&piece[0], static_cast<std::streamsize>(kChunk));
      got = static_cast<std::size_t>(in.gcount());
      if (got > limit - had) {
        err << TooLargeMessage(path, limit);
        return std::nullopt;
      }
      bytes.append(piece, 0, got);
    }
    const InputBound::Verdict verdict = bound.Scan(bytes, !in.good());
    if (verdict == InputBound::Verdict::kRefused) {
      err << bound.Refusal(path);
      return std::nullopt;
    }
    if (verdict == InputBound::Verdict::kEnds) {
      bytes.resize(bound.End());
      break;
    }
  }
  if (in.bad()) {
    err << "vexword: " << path << ": read error\n";
    return std::nullopt;
  }
  return std::optional<std::string>(std::move(bytes));
}

std::optional<LoadedDictionary> LoadDictionaryFile(const std::string& path, std::ostream& err,
                                                   const std::optional<DictionaryForm>& form) {
  std::optional<std::ifstream> file = OpenFile(path, err);
  if (!file) return std::nullopt;
  std::ifstream& in = *file;
  LoadedDictionary loaded;
  if (form) {
    loaded.form = *form;
  } else {
    std::string start(kFormBytes, '\0');
    in.read(&start[0], static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    loaded.form = DetectForm(start);
    in.clear();
    in.seekg(0);
  }
  LoadFrom(in, loaded);
  if (in.bad()) {
    err << "vexword: " << path << ": read error\n";
    return std::nullopt;
  }
  return loaded;
}

LoadedDictionary LoadDictionary(const std::string& bytes,
                                const std::optional<DictionaryForm>& form) {
  LoadedDictionary loaded;
  loaded.form = form ? *form : DetectForm(bytes);
  ViewBuffer view(bytes);
  std::istream stream(&view);
  LoadFrom(stream, loaded);
  return loaded;
}

}  // namespace vexword
