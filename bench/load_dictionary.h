// The one place the benchmarks load a dictionary file, so that every
// benchmark and the first-load driver load it the same way.
#pragma once

#include <memory>
#include <string>

#include "dictionary/vexword_dictionary.h"

namespace qarn_bench {

// The file at `path` loaded in block mode, as the launcher creates its
// dictionary; open included.
std::unique_ptr<varnel_private::VexwordDictionary> LoadDictionaryFile(const std::string& path);

}  // namespace qarn_bench
