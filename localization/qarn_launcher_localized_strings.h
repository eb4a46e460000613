// The launcher's user-visible messages, looked up under a key prefix in one
// dictionary file.
#pragma once

#include <string>

#include "dictionary/file_stream.h"
#include "dictionary/vexword_dictionary.h"

namespace qarn {

class QARNLauncherLocalizedStrings {
 public:
  // Loads the dictionary at `dictionary_path` (UTF-8). Throws
  // std::invalid_argument when nothing exists at the path or the dictionary
  // reports itself not loaded; the engine's own errors pass unchanged. The
  // file stays open, shared with other programs, for the table's life. Its
  // bytes are read into memory of the table's own, never mapped: a mapped
  // file that another program cuts, or whose medium goes away, faults the
  // reader, and the host with it.
  QARNLauncherLocalizedStrings(const std::string& key_prefix, const std::string& dictionary_path);
  // The same without the existence test: the file is opened once and the
  // outcome decided on what opened, so a file renamed or replaced meanwhile
  // cannot turn a usable dictionary into an empty one. Throws
  // std::invalid_argument with kCannotOpen when the path opens no regular
  // file (nothing there, a folder, a pipe, a device, refused).
  struct OpenedFileOnly {};
  QARNLauncherLocalizedStrings(const std::string& key_prefix, const std::string& dictionary_path,
                               OpenedFileOnly);
  QARNLauncherLocalizedStrings(const QARNLauncherLocalizedStrings&) = delete;
  QARNLauncherLocalizedStrings& operator=(const QARNLauncherLocalizedStrings&) = delete;
  ~QARNLauncherLocalizedStrings();

  // The UTF-8 text of the key prefix immediately followed by `key`, or
  // kMissingKeyText when the dictionary has no text for it. A final U+2026
  // comes out as three full stops.
  std::string GetString(const std::string& key) const;

  static const char* const kMissingKeyText;
  static const char* const kPathDoesNotExist;
  static const char* const kInvalidDictionary;
  static const char* const kCannotOpen;

 private:
  // Declared in the order of construction.
  varnel_private::VexwordDictionary dictionary_;
  std::string key_prefix_;
  varnel::ifstream stream_;

  // Loads from stream_; throws as the constructors say.
  void Load();
};

}  // namespace qarn
