/*
 * Writes the names of a result list's records as compressed blocks, and reads them back into a
 * name store. Writing walks the records in order and appends each stored name as little-endian
 * UTF-16 with a zero unit. A block is flushed with its u32 size once the buffer passes
 * blockClosesAfter, and a u32 0 ends the stream. Reading walks the same records with the same skip
 * rule, so each decoded name lands on the record it was written for.
 */
#include "scan/session/name_block_stream.h"

#include <vector>

#include "core/compression/block_codec.h"
#include "core/little_endian.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel {
namespace {

// A block is closed once its names pass this many bytes; since no name
// exceeds 64 KiB, a block never exceeds blockBufferBytes.
constexpr std::size_t blockClosesAfter = 0x100000;
// This is 1 MiB plus 64 KiB. It also bounds a block's compressed size and its decoded size when
// reading.
constexpr std::size_t blockBufferBytes = 0x110000;

bool hasStoredName(std::uint32_t slot) { return slot != noName && slot != generatedName; }

// Reads the name field straight from the record's bytes at its offset, little-endian, without
// building a ScanEntry.
std::uint32_t nameSlot(const DynList& records, std::uint64_t index) {
  return loadLittleEndian<std::uint32_t>(records.data + index * scanEntrySize + offsetof(ScanEntry, name));
}

void setNameSlot(DynList& records, std::uint64_t index, std::uint32_t slot) {
  storeLittleEndian<std::uint32_t>(records.data + index * scanEntrySize + offsetof(ScanEntry, name), slot);
}

bool writeU32(ByteSink& sink, std::uint32_t value) {
  std::uint8_t bytes[4];
  storeLittleEndian<std::uint32_t>(bytes, value);
  return sink.write(bytes);
}

}  // namespace

std::optional<NameStreamWritten> writeStringBlocks(ByteSink& sink, const DynList& records, const NameStore& names) {
  NameStreamWritten written;
  const std::uint64_t count = scanEntryCount(records);
  // An empty list writes nothing, not even the end marker.
  if (count == 0) return written;
  std::vector<std::uint8_t> gathered;
  gathered.reserve(blockBufferBytes);
  std::vector<std::uint8_t> block(blockCompressBound(blockBufferBytes));
  BlockCompressor compressor;
  // A compressor answer of 0 bytes counts as a failed write.
  const auto flush = [&]() {
    if (gathered.empty()) return true;
    const std::size_t blockBytes = compressor.compress(gathered, block);
    if (blockBytes == 0 || !writeU32(sink, static_cast<std::uint32_t>(blockBytes)) ||
        !sink.write(std::span<const std::uint8_t>(block).first(blockBytes)))
      return false;
    written.bytesWritten += 4 + blockBytes;
    gathered.clear();
    return true;
  };

  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint32_t slot = nameSlot(records, i);
    if (!hasStoredName(slot)) continue;
    // A handle the store no longer finds becomes an empty name, just its zero unit, so later names
    // stay aligned with their records.
    const std::u16string_view name = names.find(slot).value_or(std::u16string_view{});
    for (const char16_t unit : name) {
      gathered.push_back(static_cast<std::uint8_t>(unit));
      gathered.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    gathered.push_back(0);
    gathered.push_back(0);
    written.nameBytes += 2 * (name.size() + 1);
    // A block closes only after a whole name with its zero unit. For example, once gathered passes
    // 1,048,576 bytes it is flushed, so names never span blocks.
    if (gathered.size() > blockClosesAfter && !flush()) return std::nullopt;
  }
  // The last partial block goes out before the end marker.
  if (!flush() || !writeU32(sink, 0)) return std::nullopt;
  written.bytesWritten += 4;
  return written;
}

NameStreamRead readStringBlocks(ByteSource& source, DynList& records, NameStore& names) {
  const std::uint64_t count = scanEntryCount(records);
  std::uint64_t next = 0;
  // Moves next to the next record with a stored name. False when none is left, which ends both
  // reading loops.
  const auto nextNamed = [&]() {
    while (next < count && !hasStoredName(nameSlot(records, next))) ++next;
    return next < count;
  };
  std::vector<std::uint8_t> block(blockBufferBytes);
  std::vector<std::uint8_t> decoded(blockBufferBytes);
  BlockDecompressor decompressor;
  NameStreamRead read;
  bool& intact = read.intact;

  while (nextNamed()) {
    std::uint8_t sizeBytes[4];
    if (!source.read(sizeBytes)) {
      intact = false;
      break;
    }
    const std::uint32_t blockBytes = loadLittleEndian<std::uint32_t>(sizeBytes);
    // A size of 0 here is the end marker arriving while named records still wait. A size over the
    // buffer cannot be a written block.
    if (blockBytes == 0 || blockBytes > block.size() ||
        !source.read(std::span<std::uint8_t>(block).first(blockBytes))) {
      intact = false;
      break;
    }
    const auto length = decompressor.decompress(std::span<const std::uint8_t>(block).first(blockBytes), decoded);
    // An odd length cannot hold whole UTF-16 units.
    if (!length || *length % 2 != 0) {
      intact = false;
      break;
    }
    std::u16string name;
    // The name buffer starts empty for each block, so units after the block's last zero unit are
    // dropped. Units left once every named record has its name are ignored.
    for (std::size_t at = 0; at < *length && nextNamed(); at += 2) {
      const auto unit = static_cast<char16_t>(decoded[at] | (decoded[at + 1] << 8));
      if (unit != 0) {
        name.push_back(unit);
        continue;
      }
      // An empty name gets no handle, and a non-empty one gets a handle of this store in place of
      // the writer's.
      setNameSlot(records, next++, name.empty() ? noName : names.add(name));
      read.nameBytes += 2 * (name.size() + 1);
      name.clear();
    }
  }
  // Named records the stream did not reach keep no handle of another store.
  for (; next < count; ++next) {
    if (hasStoredName(nameSlot(records, next))) setNameSlot(records, next, noName);
  }
  return read;
}

}  // namespace orvicel
