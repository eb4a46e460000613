// Whether a key index that a file carries answers every lookup exactly as
// the index a load builds from the layout would.
#pragma once

#include <string>

#include "dictionary/key_index.h"
#include "dictionary/key_index_trailer.h"

namespace varnel_private {

// Empty when `slots` (machine order) hold exactly what inserting the listed
// numbers of `keys`, in their order, into an empty index of that many slots
// gives: every taken slot names a listed entry (each once), holds the hash of
// that entry's key, and lies where a probe from its hash reaches it, and
// entries of one key are met in the order they are listed, so that the first
// listed one wins, as it does in a built index. Otherwise why not, naming the
// first slot that shows it. The checksums cannot tell this: anyone can
// compute them.
std::string KeyIndexDisagreement(const KeyIndex::Slots& slots, const IndexedKeys& keys);

}  // namespace varnel_private
