/*
 * Sends output to standard output or to a file written under a temporary name, and turns running
 * out of memory into exit statuses. A writer fills the stream, calls Close, may load the result
 * back, and calls Commit last. Write errors stay in the stream state, which Close and Commit both
 * consult before reporting success.
 */
#include "tools/vexword/tool_output.h"

#include <cstdio>
#include <sstream>

#include "tools/vexword/dictionary_file.h"

namespace vexword {

// OutputOutOfMemory derives from std::bad_alloc, so its handler has to come first; otherwise an
// output failure would get the input status.
int RunWithinMemory(const std::function<int()>& run, std::ostream& err) {
  try {
    return run();
  } catch (const OutputOutOfMemory&) {
    err << "vexword: out of memory while writing the output; nothing written\n";
    return kExitCannotWrite;
  } catch (const std::bad_alloc&) {
    err << "vexword: out of memory while reading the input\n";
    return kExitBadInput;
  }
}

OutputFileStream::OutputFileStream(const std::string& path) : path_(path), file_(path) {
  // With the stream marked bad, later writes do nothing and Close and Commit both report failure.
  if (!file_.IsOpen()) stream_.setstate(std::ios::badbit);
}

OutputFileStream::~OutputFileStream() = default;

OutputFileStream::Buffer::int_type OutputFileStream::Buffer::overflow(int_type c) {
  // An eof argument carries no character to write; not_eof gives a value that signals success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  std::FILE* stream = file_.Stream();
  if (stream == nullptr || std::fputc(c, stream) == EOF) return traits_type::eof();
  return c;
}

std::streamsize OutputFileStream::Buffer::xsputn(const char* data, std::streamsize count) {
  std::FILE* stream = file_.Stream();
  if (stream == nullptr || count <= 0) return 0;
  // A short count makes the ostream set badbit, which is how a full disk, for example, reaches
  // Close.
  return static_cast<std::streamsize>(
      std::fwrite(data, 1, static_cast<std::size_t>(count), stream));
}

bool OutputFileStream::Close() {
  const bool streamed = static_cast<bool>(stream_.flush());
  // The file's Close stands first in the condition so that it runs even after a failed write.
  return file_.Close() && streamed;
}

bool OutputFileStream::Commit(std::ostream& err) {
  if (!stream_) {
    err << "vexword: " << path_ << ": cannot write the file\n";
    return false;
  }
  switch (file_.Replace()) {
    case platform::OutputFile::Outcome::kReplaced:
      return true;
    case platform::OutputFile::Outcome::kReplacedMeanwhile:
      err << "vexword: " << path_
          << ": another program replaced the file while it was written; it does not hold this "
             "output\n";
      return false;
    case platform::OutputFile::Outcome::kFailed:
      break;
  }
  err << "vexword: " << path_ << ": cannot write the file\n";
  return false;
}

StreamedOutput::StreamedOutput(const std::string& path, const ToolIo& io) : io_(io) {
  // An empty file_ is what tells the other methods to use memory_.
  if (path != kStandardInputName) file_.emplace(path);
}

bool StreamedOutput::Close() { return file_ ? file_->Close() : static_cast<bool>(memory_); }

std::optional<LoadedDictionary> StreamedOutput::LoadBack() const {
  if (!file_) return LoadDictionary(memory_.str());
  // The loader's messages are dropped; the caller sees just the result.
  std::ostringstream ignored;
  return LoadDictionaryFile(file_->TemporaryPath(), ignored);
}

bool StreamedOutput::Commit() {
  if (file_) return file_->Commit(io_.err);
  // Until here the text was held in memory, so a run that stops before Commit has printed nothing
  // through this object.
  io_.out << memory_.str();
  if (io_.out) return true;
  io_.err << "vexword: cannot write the standard output\n";
  return false;
}

int WriteOutput(const std::string& path, const std::string& bytes, const ToolIo& io) {
  if (path == kStandardInputName) {
    io.out << bytes;
    return 0;
  }
  return ProducingOutput([&] {
    OutputFileStream file(path);
    if (file.IsOpen())
      file.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The file must be closed before Commit may put it in place.
    if (!file.IsOpen() || !file.Close()) {
      io.err << "vexword: " << path << ": cannot write the file\n";
      return kExitCannotWrite;
    }
    return file.Commit(io.err) ? 0 : kExitCannotWrite;
  });
}

int WriteOutput(const std::string& path, const std::function<std::string()>& produce,
                const ToolIo& io) {
  // The bytes are complete before the path is opened, so a produce that throws leaves no file
  // behind.
  return WriteOutput(path, ProducingOutput(produce), io);
}

}  // namespace vexword
