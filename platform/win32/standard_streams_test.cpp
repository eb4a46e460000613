// The console path: text written to a console arrives as the characters,
// whatever the console's code page.
#include "platform/standard_streams.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <limits>
#include <optional>
#include <string>
#include <thread>

namespace platform {
namespace {

TEST(StandardStreamsWin32Test, ConsoleReceivesUtf16) {
  // A console of our own, made standard output for the test's duration.
  const bool had_console = ::GetConsoleWindow() != nullptr;
  if (!had_console && !::AllocConsole()) GTEST_SKIP() << "no console can be created here";
  const HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  const HANDLE previous = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ::SetStdHandle(STD_OUTPUT_HANDLE, console);
  ::SetConsoleOutputCP(1252);  // a code page in which UTF-8 bytes would be garbled
  const COORD origin = {0, 0};
  ::SetConsoleCursorPosition(console, origin);
  const std::string text =
      "besch\xC3\xA4"
      "digt \xE2\x80\x9C\xE2\x82\xAC\xE2\x80\x9D";
  const bool written = write_standard_stream(StandardStream::kOutput, text.data(), text.size());
  wchar_t shown[16] = {};
  DWORD read = 0;
  ::ReadConsoleOutputCharacterW(console, shown, 14, origin, &read);
  ::SetStdHandle(STD_OUTPUT_HANDLE, previous);
  ::CloseHandle(console);
  if (!had_console) ::FreeConsole();
  EXPECT_TRUE(written);
  EXPECT_EQ(std::wstring(shown, read), L"besch\u00E4digt \u201C\u20AC\u201D");
}

// Redirected (here to a pipe), the UTF-8 bytes go out unchanged.
TEST(StandardStreamsWin32Test, RedirectedOutputGetsTheUtf8Bytes) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(::CreatePipe(&read_end, &write_end, nullptr, 0));
  const HANDLE previous = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_ERROR_HANDLE, write_end);
  const std::string text =
      "besch\xC3\xA4"
      "digt\r\n";
  const bool written = write_standard_stream(StandardStream::kError, text.data(), text.size());
  ::SetStdHandle(STD_ERROR_HANDLE, previous);
  ::CloseHandle(write_end);
  char got[64] = {};
  DWORD read = 0;
  ::ReadFile(read_end, got, sizeof got, &read, nullptr);
  ::CloseHandle(read_end);
  EXPECT_TRUE(written);
  EXPECT_EQ(std::string(got, read), text);
}

// Standard input from a pipe arrives byte for byte (no CR LF translation,
// no stop at Ctrl-Z) until the writer closes its end, and reading stops once
// the limit is passed.
TEST(StandardStreamsWin32Test, RedirectedInputGivesItsBytesUnchanged) {
  std::string sent =
      "a\r\nb\x1A"
      "c";
  for (int i = 0; i < 20000; ++i) sent += "line " + std::to_string(i) + "\r\n";
  for (const std::uint64_t limit :
       {std::numeric_limits<std::uint64_t>::max(), static_cast<std::uint64_t>(70000)}) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    ASSERT_TRUE(::CreatePipe(&read_end, &write_end, nullptr, 0));
    // Larger than a pipe holds: written while the reader reads.
    std::thread writer([&] {
      DWORD written = 0;
      ::WriteFile(write_end, sent.data(), static_cast<DWORD>(sent.size()), &written, nullptr);
      ::CloseHandle(write_end);
    });
    const HANDLE previous = ::GetStdHandle(STD_INPUT_HANDLE);
    ::SetStdHandle(STD_INPUT_HANDLE, read_end);
    const std::optional<std::string> got = read_standard_input(limit);
    ::SetStdHandle(STD_INPUT_HANDLE, previous);
    ::CloseHandle(read_end);  // ends a writer still blocked on the full pipe
    writer.join();
    ASSERT_TRUE(got.has_value());
    if (limit > sent.size()) {
      EXPECT_EQ(*got, sent);
    } else {
      EXPECT_GT(got->size(), limit);
      EXPECT_LT(got->size(), sent.size());
      EXPECT_EQ(*got, sent.substr(0, got->size()));
    }
  }
}

}  // namespace
}  // namespace platform
