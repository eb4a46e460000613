// One block of the block store: parallel arrays over shared pools.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace varnel_private {

// A loaded block takes its arrays and pools whole from a binary file; a
// run-time block appends up to 100 entries to its own arrays and pools. Texts
// replaced by longer ones move into buffers of their own. Lengths are 16-bit.
struct EntryBlock {
  std::uint32_t count = 0;         // entries, dead ones included
  std::uint32_t live = 0;          // live entries
  std::uint32_t record_count = 0;  // index records of the file form
  std::uint32_t base = 0;          // global number of the first entry
  bool has_keys = true;
  bool swapped = false;  // read from a file of the other byte order

  std::vector<std::uint32_t> key_offsets;
  std::vector<std::uint16_t> key_lengths;
  std::vector<std::uint32_t> value_offsets;
  std::vector<std::uint16_t> value_lengths;
  std::vector<unsigned char> key_pool;
  std::vector<unsigned char> value_pool;  // UTF-16 units, machine order

  // Extra texts, ordered by owner (local number, ascending).
  std::vector<std::uint32_t> extra_owners;
  std::vector<std::uint32_t> extra_offsets;
  std::vector<std::uint16_t> extra_lengths;
  std::vector<unsigned char> extra_pool;

  // Separately held texts, null where the pool holds the text; created on
  // first use, one slot per entry (per extra text for extra_buffers). Keys are
  // never replaced, so they always sit in the key pool.
  std::vector<std::unique_ptr<unsigned char[]>> value_buffers;
  std::vector<std::unique_ptr<unsigned char[]>> extra_buffers;

  std::uint32_t ExtraCount() const noexcept {
    return static_cast<std::uint32_t>(extra_owners.size());
  }
};

}  // namespace varnel_private
