// A hosted sparse extent ("KDMV" files): a 512-byte header, an optional
// embedded descriptor, a grain directory pointing to grain tables, and the
// grains they point to. The stream-optimized variant stores every grain
// deflated behind a small marker (its LBA and compressed size) and may keep
// the real grain directory location in a footer copy of the header.
//
// Every number taken from the file is checked before use: a damaged table or
// grain fails the read that needs it, never returns other bytes as data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vixdisk/extent_file.h"
#include "vixdisk/status.h"

typedef struct z_stream_s z_stream;

namespace orvicel::vixdisk {

inline constexpr std::size_t sectorSize = 512;
inline constexpr std::uint32_t sparseMagic = 0x564D444B;  // "KDMV" little-endian
inline constexpr std::uint32_t cowdMagic = 0x44574F43;    // "COWD": the ESX sparse format, not handled
inline constexpr std::uint64_t gdAtEnd = UINT64_MAX;

// Accepted limits. Real files use 128-sector grains and 512-entry tables.
inline constexpr std::uint64_t maxGrainSectors = 8192;     // 4 MiB grains
inline constexpr std::uint32_t maxEntriesPerTable = 65536;
inline constexpr std::uint64_t maxDirectoryEntries = 1u << 22;  // a 16 MiB directory
inline constexpr std::uint64_t maxEmbeddedDescriptorSectors = 8192;

struct SparseHeader {
  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  std::uint32_t flags = 0;
  std::uint64_t capacity = 0;  // sectors
  std::uint64_t grainSize = 0;  // sectors
  std::uint64_t descriptorOffset = 0;  // sectors
  std::uint64_t descriptorSize = 0;  // sectors
  std::uint32_t entriesPerTable = 0;
  std::uint64_t redundantDirectory = 0;  // sectors
  std::uint64_t directory = 0;  // sectors; gdAtEnd in a stream's leading header
  std::uint64_t overhead = 0;  // sectors of metadata before the first grain
  std::uint8_t uncleanShutdown = 0;
  std::uint8_t lineEndTest[4] = {};
  std::uint16_t compression = 0;

  static constexpr std::uint32_t flagLineEndTest = 1u << 0;
  static constexpr std::uint32_t flagRedundantTables = 1u << 1;
  static constexpr std::uint32_t flagZeroGrainEntries = 1u << 2;
  static constexpr std::uint32_t flagCompressed = 1u << 16;
  static constexpr std::uint32_t flagMarkers = 1u << 17;
};

// Decodes the fields; no checks beyond the length.
SparseHeader decodeSparseHeader(std::span<const std::byte, sectorSize> bytes);

// Fills sectors (numbered from the extent's start) whose grains the extent
// does not hold: zeros for a disk of its own, the parent's data for a delta.
// A grain marked zero is held (as zeros) and never asked for.
using AbsentSectorReader = std::function<Status(std::uint64_t sector, std::uint64_t count, std::byte* out)>;

class SparseExtent {
 public:
  struct Opened {
    std::unique_ptr<SparseExtent> extent;
    std::string embeddedDescriptor;  // empty when the file has none
    Status status;
  };

  // Takes the file; name is for messages.
  static Opened open(std::unique_ptr<ExtentFile> file, std::u16string name);

  ~SparseExtent();
  SparseExtent(const SparseExtent&) = delete;
  SparseExtent& operator=(const SparseExtent&) = delete;

  std::uint64_t capacity() const { return header_.capacity; }
  std::uint64_t grainSize() const { return header_.grainSize; }
  bool compressed() const { return compressed_; }
  const std::u16string& name() const { return name_; }

  // Sectors relative to the extent; the range must lie inside capacity().
  Status read(std::uint64_t sector, std::uint64_t count, std::byte* out, const AbsentSectorReader& absent);
  // Overwrites allocated grains in place; an unallocated or zero grain gets a
  // new grain at the end of the file, recorded in both grain tables. The new
  // grain starts as the old one read: `absent`'s sectors, or zeros.
  Status write(std::uint64_t sector, std::uint64_t count, const std::byte* data, const AbsentSectorReader& absent);

  // Swaps in the same file opened for writing.
  Status replaceFile(std::unique_ptr<ExtentFile> file);

 private:
  SparseExtent(std::unique_ptr<ExtentFile> file, std::u16string name);

  Status load(std::string& embeddedDescriptor);
  Status findFooterDirectory();
  Status loadDirectory(std::uint64_t sector, std::vector<std::uint32_t>& directory, const char* which);
  bool tableFits(std::uint32_t tableSector) const;
  bool tableWritable(std::uint32_t tableSector) const;
  Status table(std::uint64_t tableIndex, const std::vector<std::uint32_t>** entries);
  Status entryOf(std::uint64_t grain, std::uint32_t& entry);
  bool isZeroEntry(std::uint32_t entry) const;
  Status checkGrainSector(std::uint32_t entry, std::uint64_t grain) const;
  // The part of a sector range that lies in one grain, with the grain's
  // table entry.
  struct GrainPiece {
    std::uint64_t grain;
    std::uint64_t within;   // first sector inside the grain
    std::uint64_t sectors;
    std::size_t bytes;
    std::uint32_t entry;
    // Where the piece lies in the file when its grain is stored as is.
    std::uint64_t fileOffset() const { return (std::uint64_t{entry} + within) * sectorSize; }
  };
  // Calls visit(piece) for each grain the range covers, in order, until a
  // visit or a table read fails.
  template <typename Visit>
  Status eachGrainPiece(std::uint64_t sector, std::uint64_t count, Visit visit);
  Status decodedGrain(std::uint64_t grain, std::uint32_t entry, const std::byte** data);
  Status inflateGrain(std::span<const std::byte> input, std::span<std::byte> output, std::size_t& produced);
  Status allocateGrain(const GrainPiece& piece, const std::byte* data, const AbsentSectorReader& absent);

  std::unique_ptr<ExtentFile> file_;
  std::u16string name_;
  std::uint64_t fileSize_ = 0;
  SparseHeader header_;
  bool compressed_ = false;
  std::uint64_t grainBytes_ = 0;
  std::uint64_t tableCount_ = 0;
  std::uint64_t tableBytes_ = 0;
  std::vector<std::uint32_t> directory_;
  std::vector<std::uint32_t> redundantDirectory_;  // empty when the file keeps none

  struct CachedTable {
    std::uint64_t index = UINT64_MAX;
    std::uint64_t lastUse = 0;
    std::vector<std::uint32_t> entries;
  };
  std::vector<CachedTable> tables_;

  struct CachedGrain {
    std::uint64_t grain = UINT64_MAX;
    std::uint64_t lastUse = 0;
    std::vector<std::byte> data;
  };
  std::vector<CachedGrain> grains_;
  std::vector<std::byte> compressedBuffer_;
  std::unique_ptr<z_stream> inflater_;
  std::uint64_t useCounter_ = 0;
};

}  // namespace orvicel::vixdisk
