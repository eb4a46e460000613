// Where a subcommand's output goes: standard output for the name "-", else a
// file written under a temporary name beside it and put in its place in one
// step, never through an existing name, so that a failed, refused or
// interrupted run leaves whatever was there untouched.
#pragma once

#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "platform/output_file.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/tool_io.h"

namespace vexword {

// Memory ran out while an output was being produced: exit status 3, where
// running out while the input is read or checked gives 2.
class OutputOutOfMemory : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "out of memory writing the output"; }
};

// Runs `produce`, turning running out of memory into OutputOutOfMemory.
template <typename Produce>
auto ProducingOutput(Produce&& produce) -> decltype(produce()) {
  try {
    return produce();
  } catch (const OutputOutOfMemory&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw OutputOutOfMemory();
  }
}

// Runs a subcommand; when memory runs out, one line on `err` and exit
// status kExitCannotWrite (while producing an output) or kExitBadInput.
int RunWithinMemory(const std::function<int()>& run, std::ostream& err);

// An output file as a stream (UTF-8 path).
class OutputFileStream {
 public:
  explicit OutputFileStream(const std::string& path);
  OutputFileStream(const OutputFileStream&) = delete;
  OutputFileStream& operator=(const OutputFileStream&) = delete;
  ~OutputFileStream();

  bool IsOpen() const noexcept { return file_.IsOpen(); }
  const std::string& Path() const noexcept { return path_; }
  std::ostream& Stream() { return stream_; }
  // The temporary file (UTF-8), to read back what was written.
  const std::string& TemporaryPath() const noexcept { return file_.TemporaryPath(); }
  // Flushes and closes the stream; false when a write failed.
  bool Close();
  // Puts the closed file in the path's place; false with a message on `err`
  // when it cannot, or when another program has put a file of its own there
  // meanwhile (then the path does not hold this output).
  bool Commit(std::ostream& err);

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(platform::OutputFile& file) : file_(file) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;

   private:
    platform::OutputFile& file_;
  };

  std::string path_;
  platform::OutputFile file_;
  Buffer buffer_{file_};
  std::ostream stream_{&buffer_};
};

// An output written as it is made: to an OutputFileStream, or, for "-", to
// memory that goes to standard output when committed. So a refused or
// failed run leaves whatever was there, and a large output file is never
// held whole in memory.
class StreamedOutput {
 public:
  StreamedOutput(const std::string& path, const ToolIo& io);

  bool IsOpen() const noexcept { return file_ ? file_->IsOpen() : true; }
  std::ostream& Stream() { return file_ ? file_->Stream() : memory_; }
  // Flushes and closes; false when a write failed.
  bool Close();
  // What was written, loaded as the launcher loads it (after Close).
  std::optional<LoadedDictionary> LoadBack() const;
  // Puts the output in place; false with a message on io.err when it
  // cannot.
  bool Commit();

 private:
  const ToolIo& io_;
  std::optional<OutputFileStream> file_;
  std::ostringstream memory_{std::ios::binary};
};

// Writes `bytes` as the whole output `path` ("-": io.out); 0, or
// kExitCannotWrite with a message on io.err.
int WriteOutput(const std::string& path, const std::string& bytes, const ToolIo& io);
// The same with the bytes made by `produce` (running out of memory there is
// an output failure).
int WriteOutput(const std::string& path, const std::function<std::string()>& produce,
                const ToolIo& io);

}  // namespace vexword
