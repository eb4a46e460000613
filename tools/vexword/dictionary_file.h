// A dictionary file read whole and loaded as the launcher loads it (block
// mode).
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "dictionary/vexword_dictionary.h"
#include "platform/input_file.h"
#include "tools/vexword/dictionary_form.h"
#include "tools/vexword/input_bound.h"

namespace vexword {

// Exit statuses shared by the subcommands.
constexpr int kExitFindings = 1;  // absent key, lint errors, refused compile
constexpr int kExitBadInput = 2;  // unreadable file, bad usage
constexpr int kExitCannotWrite = 3;

// The most bytes an input may have: the largest dictionary file the formats
// can describe, or less where the program cannot hold that much.
std::uint64_t LargestInputBytes() noexcept;

// Why a file cannot be opened, for people: "no such file", "it is a
// folder", "permission denied", or the system's own words.
std::string OpenFailureText(const platform::OpenFailureReason& reason);

// The file's bytes, or nullopt (with a message on `err`) when it cannot be
// opened or read, goes on past `limit` bytes, or holds a line or string
// longer than any entry (InputBound): reading stops there, so an endless
// device costs no more than that. A text dictionary's bytes end just after
// the zero that ends it for the engine; nothing after it is read. `path`
// is UTF-8.
std::optional<std::string> ReadFileBytes(const std::string& path, std::ostream& err,
                                         std::uint64_t limit = LargestInputBytes(),
                                         InputKind kind = InputKind::kDictionary);

// The message for an input that goes on past `limit` bytes.
std::string TooLargeMessage(const std::string& label, std::uint64_t limit);

struct LoadedDictionary {
  DictionaryForm form;
  varnel_private::VexwordDictionary dictionary{true};
  // The conversion failure that stopped loading, or empty.
  std::string failure;
};

// Loads the file in block mode straight from its stream, as the launcher
// does, with no copy of the file in memory; nullopt (with a message on
// `err`) when it cannot be opened or a read fails. A conversion failure is
// recorded as by LoadDictionary. `form`, when the caller has detected it
// already, is taken as the file's form.
std::optional<LoadedDictionary> LoadDictionaryFile(
    const std::string& path, std::ostream& err,
    const std::optional<DictionaryForm>& form = std::nullopt);

// Loads the bytes in block mode. A conversion failure is recorded, not
// raised; the entries read before it stay. `form` as above.
LoadedDictionary LoadDictionary(const std::string& bytes,
                                const std::optional<DictionaryForm>& form = std::nullopt);

}  // namespace vexword
