// The catalog written in the forms the benchmarks read.
#pragma once

#include <string>
#include <vector>

#include "bench/catalog.h"

namespace qarn_bench {

// Text dictionary, one ‹"$$$key=value"› line per entry, CR LF line ends.
// ANSI: Windows-1252 bytes. UTF-16: little-endian with its byte-order mark.
void WriteAnsiText(const std::vector<CatalogEntry>& entries, const std::string& path);
void WriteUtf16Text(const std::vector<CatalogEntry>& entries, const std::string& path);

// Binary dictionary, version 2.7, through the engine's own writer.
// False when the writer refuses the entries or the file cannot be written.
bool WriteBinary(const std::vector<CatalogEntry>& entries, const std::string& path);

// A gettext catalog (UTF-8 .po), compiled with msgfmt into `mo_path`.
void WriteGettextCatalog(const std::vector<CatalogEntry>& entries, const std::string& po_path,
                         const std::string& mo_path);

// The value as UTF-8, or in the ANSI code page.
std::string Utf8Of(const std::u16string& text);
std::string AnsiOf(const std::u16string& text);

}  // namespace qarn_bench
