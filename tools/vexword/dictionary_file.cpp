#include "tools/vexword/dictionary_file.h"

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

constexpr std::size_t kChunk = 1 << 16;
// What DetectForm needs of a file's start: the signature, then the version,
// selector and byte-order bytes.
constexpr std::size_t kFormBytes = varnel_private::kBinaryVersionOffset + 4;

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
                                         std::uint64_t limit) {
  std::optional<std::ifstream> file = OpenFile(path, err);
  if (!file) return std::nullopt;
  std::ifstream& in = *file;
  // One read of the size the file has; a file that cannot seek (a pipe) or
  // that grows meanwhile is read on in chunks until its end, or until it
  // goes past the limit.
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
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    in.read(&bytes[0], static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  // Read on into a chunk of its own, so that a file that has ended (the
  // usual case) does not make the string grow to twice its size.
  std::string chunk(kChunk, '\0');
  while (in.good()) {
    in.read(&chunk[0], static_cast<std::streamsize>(kChunk));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > limit - bytes.size()) {
      err << TooLargeMessage(path, limit);
      return std::nullopt;
    }
    bytes.append(chunk, 0, got);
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
