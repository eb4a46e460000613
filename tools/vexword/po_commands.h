// vexword export-po, import-po and export-pot: dictionaries as gettext PO
// files, for translators' editors and platforms.
#pragma once

#include <string>

#include "tools/vexword/tool_io.h"

namespace vexword {

// Every entry of DICT as a PO entry: msgctxt and msgid the key, msgstr the
// value; with `source` (a dictionary in the source language) the msgid is
// that dictionary's text for the key where it has one. The key travels as
// well in a marker comment and reference (po_key_marker.h), extra texts in
// a "#. vexword-extra:" comment. Written entry by entry from the loaded
// store, never held whole.
// `language` (for the header) defaults to DICT's folder name when that looks
// like a locale (QLRes/de_DE/...).
int RunExportPo(const std::string& dictionary, const std::string& po, const std::string& source,
                const std::string& language, const ToolIo& io);

// The launcher's keys as a template: msgctxt and msgid the key (or the
// source dictionary's text), msgstr empty.
int RunExportPot(const std::string& pot, const std::string& source, const ToolIo& io);

struct ImportOptions {
  bool binary = false;         // write a binary dictionary (any key) instead of text
  bool big_endian = false;     // with binary
  bool use_fuzzy = false;      // take entries marked fuzzy too (msgfmt --use-fuzzy)
  bool allow_missing = false;  // write even when a launcher key gets no text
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
