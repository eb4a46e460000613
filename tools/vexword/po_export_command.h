// vexword export-po and export-pot: dictionaries as gettext PO files and
// templates, for translators' editors and platforms.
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

}  // namespace vexword
