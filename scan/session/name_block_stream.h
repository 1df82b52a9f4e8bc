// The names of one result list in a session file. Records keep 32-bit
// handles into their list's name store, which mean nothing in another
// process, so the names travel apart: gathered in record order (each
// UTF-16 with its zero unit, only for records that have a stored name:
// slot 0 has none, slot 1 is a carved file named by its number) into blocks
// of about 1 MiB, each written as its u32 size and a codec block, the whole
// ended by a u32 0.
#pragma once

#include <cstdint>
#include <optional>

#include "core/compression/compressed_stream.h"
#include "filesystems/store/dyn_list.h"
#include "filesystems/store/name_store.h"

namespace orvicel {

struct NameStreamWritten {
  std::uint64_t bytesWritten = 0;  // blocks, their sizes and the end marker
  std::uint64_t nameBytes = 0;     // the names gathered, zero units included
};

// Writes the names of the list's records; nothing at all for an empty
// list. A handle that no longer resolves is written as an empty name, so
// that the names after it still meet their records. None when a write
// failed.
std::optional<NameStreamWritten> writeStringBlocks(ByteSink& sink, const DynList& records, const NameStore& names);

struct NameStreamRead {
  // False when the stream was damaged before every named record had its name.
  bool intact = true;
  std::uint64_t nameBytes = 0;  // the names handed out, zero units included
};

// Gives the list's named records (slot neither 0 nor 1) the stream's names
// in order, stored in `names`. A record the stream does not reach, or
// whose name is empty, gets no name (slot 0).
NameStreamRead readStringBlocks(ByteSource& source, DynList& records, NameStore& names);

}  // namespace orvicel
