#include "dictionary/block_merge.h"

#include <algorithm>

namespace varnel_private {

void MergePendingBlock(FastArray& store, EntryBlock& block, std::uint32_t file_base,
                       std::vector<std::uint32_t>& indexed_locals) {
  block.live = block.has_keys ? static_cast<std::uint32_t>(std::count_if(
                                    block.key_lengths.begin(), block.key_lengths.end(),
                                    [](std::uint16_t n) { return n != 0; }))
                              : block.count;
  if (file_base == 0 && store.Total() != 0) {
    std::size_t kept = 0;
    for (const std::uint32_t m : indexed_locals) {
      const std::uint16_t key_length = block.key_lengths[m];
      if (key_length != 0 &&
          store.ReplaceDuplicate(block.key_pool.data() + block.key_offsets[m], key_length,
                                 block.value_pool.data() + block.value_offsets[m],
                                 block.value_lengths[m])) {
        block.key_lengths[m] = 0;
        block.value_lengths[m] = 0;
        --block.live;
        continue;
      }
      indexed_locals[kept++] = m;
    }
    indexed_locals.resize(kept);
  }
  store.FinishPendingBlock(indexed_locals);
}

}  // namespace varnel_private
