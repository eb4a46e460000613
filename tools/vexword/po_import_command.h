// vexword import-po: a gettext PO file, as translators return it, as a
// dictionary.
#pragma once

#include <string>

#include "tools/vexword/tool_io.h"

namespace vexword {

struct ImportOptions {
  bool binary = false;         // write a binary dictionary (any key) instead of text
  bool big_endian = false;     // with binary
  bool use_fuzzy = false;      // take entries marked fuzzy too (msgfmt --use-fuzzy)
  bool allow_missing = false;  // write even when a launcher key gets no text
  bool trust_charset = false;  // read a one-byte charset even over what reads as UTF-8
};

// The PO file's translated entries (key from msgctxt, else from the key
// marker comment or reference, else msgid; value msgstr), read in the
// charset its header declares, as a text dictionary in UTF-16 little-endian
// with byte-order mark and CR LF, the shipped form, checked by loading it
// back before OUT is replaced. Like msgfmt it leaves out untranslated
// entries, and fuzzy ones unless `use_fuzzy`; it refuses (status 1) a
// result without a text for each launcher key unless `allow_missing`.
int RunImportPo(const std::string& po, const std::string& dictionary, const ImportOptions& options,
                const ToolIo& io);

}  // namespace vexword
