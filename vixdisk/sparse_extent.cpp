/*
 * Reads and writes a hosted sparse extent. open() builds the object, and load() checks the header,
 * reads any embedded descriptor, finds the grain directory (from a stream's footer when the header
 * defers it) and loads the primary and redundant directories. read() and write() split a sector
 * range into one piece per grain with eachGrainPiece, which looks up each grain's entry through a
 * small least-recently-used table cache. read() batches absent and file-contiguous pieces and
 * inflates compressed grains through a second cache; both caches share one use counter. write()
 * overwrites stored grains in place and appends new ones through allocateGrain.
 */
#include "vixdisk/sparse_extent.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "vixdisk/descriptor.h"

namespace orvicel::vixdisk {
namespace {

// Little-endian decoders for header, directory and table fields; callers guarantee that the bytes
// lie inside their buffers.
std::uint16_t le16(const std::byte* p) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | (std::to_integer<unsigned>(p[1]) << 8));
}
std::uint32_t le32(const std::byte* p) {
  return std::to_integer<std::uint32_t>(p[0]) | (std::to_integer<std::uint32_t>(p[1]) << 8) |
         (std::to_integer<std::uint32_t>(p[2]) << 16) | (std::to_integer<std::uint32_t>(p[3]) << 24);
}
std::uint64_t le64(const std::byte* p) { return le32(p) | (std::uint64_t{le32(p + 4)} << 32); }

// Stores a table entry in the file's little-endian order, lowest byte first.
void putLe32(std::byte* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::byte>(value >> (8 * i));
}

// Zero is excluded explicitly, because 0 & (0 - 1) is also 0 and would pass as a power of two.
bool isPowerOfTwo(std::uint64_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The memory the caches may hold per extent: enough that sequential reads
// touch every table and every compressed grain once, small enough for a
// 32-bit process with many extents open.
constexpr std::uint64_t tableCacheBytes = 1u << 20;
// With the usual 128-sector (64 KiB) grains, 4 MiB would hold 64 grains; load() clamps that to
// maxCachedGrains, and a 4 MiB grain still gets one slot.
constexpr std::uint64_t grainCacheBytes = 4u << 20;
constexpr std::size_t maxCachedGrains = 16;

// Marker fields in front of a compressed grain: its LBA and compressed size.
constexpr std::size_t grainMarkerBytes = 12;

}  // namespace

// Every field sits at a fixed byte position in the 512-byte header; compression is the 16 bits at
// byte 77, just after the four line-end test bytes at 73.
SparseHeader decodeSparseHeader(std::span<const std::byte, sectorSize> bytes) {
  const std::byte* p = bytes.data();
  SparseHeader h;
  h.magic = le32(p + 0);
  h.version = le32(p + 4);
  h.flags = le32(p + 8);
  h.capacity = le64(p + 12);
  h.grainSize = le64(p + 20);
  h.descriptorOffset = le64(p + 28);
  h.descriptorSize = le64(p + 36);
  h.entriesPerTable = le32(p + 44);
  h.redundantDirectory = le64(p + 48);
  h.directory = le64(p + 56);
  h.overhead = le64(p + 64);
  h.uncleanShutdown = std::to_integer<std::uint8_t>(p[72]);
  for (int i = 0; i < 4; ++i) h.lineEndTest[i] = std::to_integer<std::uint8_t>(p[73 + i]);
  h.compression = le16(p + 77);
  return h;
}

// Only stores the file and name. Nothing is usable until load() succeeds, which is why open() is
// the sole way to build one.
SparseExtent::SparseExtent(std::unique_ptr<ExtentFile> file, std::u16string name)
    : file_(std::move(file)), name_(std::move(name)) {}

// The inflater is created lazily by inflateGrain, so only an extent that decoded a grain has zlib
// state to release.
SparseExtent::~SparseExtent() {
  if (inflater_) inflateEnd(inflater_.get());
}

// On failure the extent is destroyed here and Opened carries no extent, though embeddedDescriptor
// may already hold text read before a later check failed.
SparseExtent::Opened SparseExtent::open(std::unique_ptr<ExtentFile> file, std::u16string name) {
  Opened opened;
  std::unique_ptr<SparseExtent> extent(new SparseExtent(std::move(file), std::move(name)));
  opened.status = extent->load(opened.embeddedDescriptor);
  if (opened.status.ok()) opened.extent = std::move(extent);
  return opened;
}

Status SparseExtent::load(std::string& embeddedDescriptor) {
  const std::string who = describeName(name_);
  std::uint32_t systemError = 0;
  // Every range check below is made against this size, so a file that grows or shrinks later is
  // not re-checked until replaceFile.
  fileSize_ = file_->size(systemError);
  if (systemError != 0) return failure(vixDiskErrorRead, "cannot query the size of " + who, systemError);
  if (fileSize_ < sectorSize) return failure(vixDiskErrorCorrupt, who + " is too short for a sparse header");

  std::array<std::byte, sectorSize> raw{};
  if (Status s = readExactly(*file_, 0, raw, name_); !s.ok()) return s;
  header_ = decodeSparseHeader(raw);
  SparseHeader& h = header_;

  if (h.magic == cowdMagic) return failure(vixDiskErrorNotSupported, who + " is an ESX COW sparse extent");
  if (h.magic != sparseMagic) return failure(vixDiskErrorNotVmdk, who + " has no sparse extent header");
  // Versions 1 to 3 are accepted; 0 and anything higher are refused as unsupported rather than
  // corrupt.
  if (h.version < 1 || h.version > 3) {
    return failure(vixDiskErrorNotSupported, who + ": sparse format version " + std::to_string(h.version));
  }
  // The test bytes are only compared when the flag says the writer set them.
  if ((h.flags & SparseHeader::flagLineEndTest) != 0 &&
      (h.lineEndTest[0] != '\n' || h.lineEndTest[1] != ' ' || h.lineEndTest[2] != '\r' || h.lineEndTest[3] != '\n')) {
    return failure(vixDiskErrorCorrupt, who + ": line-end test bytes changed (copied in text mode?)");
  }
  if (h.capacity == 0 || h.capacity > maxDiskSectors) return failure(vixDiskErrorCorrupt, who + ": bad capacity");
  if (!isPowerOfTwo(h.grainSize) || h.grainSize > maxGrainSectors) {
    return failure(vixDiskErrorCorrupt, who + ": bad grain size " + std::to_string(h.grainSize));
  }
  if (h.entriesPerTable == 0 || h.entriesPerTable > maxEntriesPerTable) {
    return failure(vixDiskErrorCorrupt, who + ": bad grain table size " + std::to_string(h.entriesPerTable));
  }
  compressed_ = (h.flags & SparseHeader::flagCompressed) != 0;
  if (compressed_ && h.compression != 1) {
    return failure(vixDiskErrorNotSupported, who + ": compression method " + std::to_string(h.compression));
  }
  grainBytes_ = h.grainSize * sectorSize;
  const std::uint64_t sectorsPerTable = h.grainSize * h.entriesPerTable;
  // Rounds up. For example, capacity 2097152 with 128-sector grains and 512 entries gives 65536
  // sectors per table and 32 tables, while capacity 100000 gives 2.
  tableCount_ = h.capacity / sectorsPerTable + (h.capacity % sectorsPerTable != 0 ? 1 : 0);
  tableBytes_ = std::uint64_t{h.entriesPerTable} * 4;
  // Bounds the directory's allocation at 2^22 entries of 4 bytes each.
  if (tableCount_ > maxDirectoryEntries) return failure(vixDiskErrorNotSupported, who + ": grain directory too large");

  if (h.descriptorOffset != 0 && h.descriptorSize != 0) {
    // descriptorOffset is compared with the file's sector count first, so the subtraction that
    // follows cannot wrap.
    if (h.descriptorSize > maxEmbeddedDescriptorSectors || h.descriptorOffset > fileSize_ / sectorSize ||
        h.descriptorSize > fileSize_ / sectorSize - h.descriptorOffset) {
      return failure(vixDiskErrorCorrupt, who + ": embedded descriptor lies outside the file");
    }
    embeddedDescriptor.resize(static_cast<std::size_t>(h.descriptorSize * sectorSize));
    if (Status s = readExactly(*file_, h.descriptorOffset * sectorSize,
                               std::as_writable_bytes(std::span(embeddedDescriptor)), name_);
        !s.ok()) {
      return s;
    }
    // Trailing padding is cut at the first NUL; a descriptor that fills its area keeps its full
    // length.
    if (const std::size_t nul = embeddedDescriptor.find('\0'); nul != std::string::npos) embeddedDescriptor.resize(nul);
  }

  std::uint64_t primary = h.directory;
  std::uint64_t redundant = (h.flags & SparseHeader::flagRedundantTables) != 0 ? h.redundantDirectory : 0;
  // findFooterDirectory rewrites header_'s directory fields, which is why they are reread from
  // header_ here.
  if (primary == gdAtEnd) {
    if (Status s = findFooterDirectory(); !s.ok()) return s;
    primary = header_.directory;
    redundant = (h.flags & SparseHeader::flagRedundantTables) != 0 ? header_.redundantDirectory : 0;
  }

  Status primaryStatus = loadDirectory(primary, directory_, "grain directory");
  // A file without redundant tables gets a failed status here, so it takes exactly the same path
  // below as an unreadable redundant directory.
  Status redundantStatus = redundant != 0 ? loadDirectory(redundant, redundantDirectory_, "redundant grain directory")
                                          : failure(vixDiskErrorCorrupt, "");
  if (!primaryStatus.ok()) {
    // The redundant copy exists for exactly this.
    if (!redundantStatus.ok()) return primaryStatus;
    directory_ = redundantDirectory_;
  }
  // Cleared so that table() and allocateGrain see no redundant directory and never follow one that
  // was not loaded.
  if (!redundantStatus.ok()) redundantDirectory_.clear();

  // 512-entry tables are 2048 bytes, so 1 MiB holds 512 of them, clamped to 256; 65536-entry
  // tables (256 KiB) would give 4.
  const std::uint64_t slots = std::clamp<std::uint64_t>(tableCacheBytes / tableBytes_, 4, 256);
  // Never more slots than tables. tableCount_ is at least 1 because capacity is nonzero, so
  // tables_[0] always exists for table().
  tables_.resize(static_cast<std::size_t>(std::min(slots, tableCount_)));
  if (compressed_) {
    // Only compressed extents decode grains, so only they get grain slots; decodedGrain relies on
    // grains_[0] existing.
    const std::uint64_t grainSlots = std::clamp<std::uint64_t>(grainCacheBytes / grainBytes_, 1, maxCachedGrains);
    grains_.resize(static_cast<std::size_t>(grainSlots));
  }
  return success();
}

// A stream written front to back cannot know where its grain directory will
// land, so its leading header says "at the end" and a copy of the header,
// placed just before the end-of-stream marker, holds the real location.
Status SparseExtent::findFooterDirectory() {
  const std::string who = describeName(name_);
  const std::uint64_t sectors = fileSize_ / sectorSize;
  // A stream needs at least its header, the footer and the end-of-stream marker sector; the footer
  // is read from the second-to-last sector.
  if (sectors < 3) return failure(vixDiskErrorCorrupt, who + ": stream too short for its footer");
  std::array<std::byte, sectorSize> raw{};
  if (Status s = readExactly(*file_, (sectors - 2) * sectorSize, raw, name_); !s.ok()) return s;
  const SparseHeader footer = decodeSparseHeader(raw);
  // The footer must agree with the leading header on geometry and must itself name a real
  // directory; otherwise the location it gives is not used.
  if (footer.magic != sparseMagic || footer.directory == gdAtEnd || footer.capacity != header_.capacity ||
      footer.grainSize != header_.grainSize || footer.entriesPerTable != header_.entriesPerTable) {
    return failure(vixDiskErrorCorrupt, who + ": the footer with the grain directory location is missing or damaged");
  }
  header_.directory = footer.directory;
  header_.redundantDirectory = footer.redundantDirectory;
  return success();
}

Status SparseExtent::loadDirectory(std::uint64_t sector, std::vector<std::uint32_t>& directory, const char* which) {
  const std::string who = describeName(name_);
  const std::uint64_t bytes = tableCount_ * 4;
  // sector is checked against the sector count first, so sector * sectorSize cannot pass fileSize_
  // and the subtraction cannot wrap. Sector 0 is refused because it holds the header.
  if (sector == 0 || sector > fileSize_ / sectorSize || bytes > fileSize_ - sector * sectorSize) {
    return failure(vixDiskErrorCorrupt, who + ": " + which + " lies outside the file");
  }
  std::vector<std::byte> raw(static_cast<std::size_t>(bytes));
  if (Status s = readExactly(*file_, sector * sectorSize, raw, name_); !s.ok()) return s;
  directory.resize(static_cast<std::size_t>(tableCount_));
  for (std::size_t i = 0; i < directory.size(); ++i) directory[i] = le32(raw.data() + 4 * i);
  return success();
}

// The same shape of check as loadDirectory: the whole table, tableBytes_ long, must lie inside the
// file.
bool SparseExtent::tableFits(std::uint32_t tableSector) const {
  return tableSector != 0 && tableSector <= fileSize_ / sectorSize &&
         tableBytes_ <= fileSize_ - std::uint64_t{tableSector} * sectorSize;
}

// Entry 0 means the grain is not held. Entry 1 means a held all-zero grain only when the header's
// flag enables that meaning; otherwise it is an ordinary sector number.
bool SparseExtent::isZeroEntry(std::uint32_t entry) const {
  return entry == 0 || (entry == 1 && (header_.flags & SparseHeader::flagZeroGrainEntries) != 0);
}

// *entries is null when the directory has no table there: every grain it
// would cover is unallocated.
Status SparseExtent::table(std::uint64_t tableIndex, const std::vector<std::uint32_t>** entries) {
  *entries = nullptr;
  // Least-recently-used search. Empty slots have lastUse 0 and index UINT64_MAX, which no table
  // index reaches (at most 2^22), so they are filled before any slot in use is evicted.
  CachedTable* victim = &tables_[0];
  for (CachedTable& slot : tables_) {
    if (slot.index == tableIndex) {
      slot.lastUse = ++useCounter_;
      *entries = &slot.entries;
      return success();
    }
    if (slot.lastUse < victim->lastUse) victim = &slot;
  }

  // The redundant directory is consulted only when the primary entry points outside the file,
  // never when the primary is zero.
  const std::uint32_t primary = directory_[static_cast<std::size_t>(tableIndex)];
  if (isZeroEntry(primary)) return success();
  std::uint32_t where = primary;
  if (!tableFits(where)) {
    const std::uint32_t spare =
        redundantDirectory_.empty() ? 0 : redundantDirectory_[static_cast<std::size_t>(tableIndex)];
    if (!tableFits(spare)) {
      return failure(vixDiskErrorCorrupt,
                     describeName(name_) + ": grain table " + std::to_string(tableIndex) + " lies outside the file");
    }
    where = spare;
  }
  std::vector<std::byte> raw(static_cast<std::size_t>(tableBytes_));
  if (Status s = readExactly(*file_, std::uint64_t{where} * sectorSize, raw, name_); !s.ok()) return s;
  // The slot is marked empty before its entries change and gets the new index only once they are
  // complete.
  victim->index = UINT64_MAX;
  victim->entries.resize(header_.entriesPerTable);
  for (std::size_t i = 0; i < victim->entries.size(); ++i) victim->entries[i] = le32(raw.data() + 4 * i);
  victim->index = tableIndex;
  victim->lastUse = ++useCounter_;
  *entries = &victim->entries;
  return success();
}

Status SparseExtent::entryOf(std::uint64_t grain, std::uint32_t& entry) {
  const std::vector<std::uint32_t>* entries = nullptr;
  if (Status s = table(grain / header_.entriesPerTable, &entries); !s.ok()) return s;
  // Without a table, every entry reads as 0, which means unallocated.
  entry = entries == nullptr ? 0 : (*entries)[static_cast<std::size_t>(grain % header_.entriesPerTable)];
  return success();
}

// A grain can never start inside the header, descriptor or tables that the
// overhead counts; a pointer there is damage, and its bytes are no data.
Status SparseExtent::checkGrainSector(std::uint32_t entry, std::uint64_t grain) const {
  const std::uint64_t fileSectors = fileSize_ / sectorSize;
  // The overhead serves as a lower bound only when it is nonzero and fits the file. With overhead
  // 128, a pointer to sector 100 is refused; with overhead 0, only the file's end is checked.
  const bool overheadKnown = header_.overhead > 0 && header_.overhead <= fileSectors;
  if (entry >= fileSectors || (overheadKnown && entry < header_.overhead)) {
    return failure(vixDiskErrorCorrupt, describeName(name_) + ": grain " + std::to_string(grain) +
                                            " points to sector " + std::to_string(entry) + ", outside the grain area");
  }
  return success();
}

// Splits the range at grain boundaries. With 128-sector grains, sector 120 and count 20 give grain
// 0 at 120 for 8 sectors, then grain 1 at 0 for 12.
template <typename Visit>
Status SparseExtent::eachGrainPiece(std::uint64_t sector, std::uint64_t count, Visit visit) {
  while (count > 0) {
    GrainPiece piece{};
    piece.grain = sector / header_.grainSize;
    piece.within = sector % header_.grainSize;
    piece.sectors = std::min(count, header_.grainSize - piece.within);
    piece.bytes = static_cast<std::size_t>(piece.sectors * sectorSize);
    if (Status s = entryOf(piece.grain, piece.entry); !s.ok()) return s;
    if (Status s = visit(piece); !s.ok()) return s;
    sector += piece.sectors;
    count -= piece.sectors;
  }
  return success();
}

// Absent pieces are handed to `absent` in merged runs, zero grains are filled with zeros,
// compressed grains are copied from the grain cache, and stored grains are read from the file in
// merged runs; at most one run of each kind is pending at a time.
Status SparseExtent::read(std::uint64_t sector, std::uint64_t count, std::byte* out, const AbsentSectorReader& absent) {
  // Allocated grains that follow each other in the file are read in one go,
  // and so are runs of grains the extent does not hold.
  std::uint64_t runOffset = 0;
  std::byte* runOut = nullptr;
  std::size_t runBytes = 0;
  const auto flush = [&]() -> Status {
    if (runBytes == 0) return success();
    Status s = readExactly(*file_, runOffset, std::span(runOut, runBytes), name_);
    runBytes = 0;
    return s;
  };
  std::uint64_t absentSector = 0;
  std::uint64_t absentCount = 0;
  std::byte* absentOut = nullptr;
  const auto flushAbsent = [&]() -> Status {
    if (absentCount == 0) return success();
    Status s = absent(absentSector, absentCount, absentOut);
    absentCount = 0;
    return s;
  };

  // out advances by each piece's bytes before the piece is handled, so target is the piece's place
  // in the caller's buffer whichever branch follows.
  const Status walked = eachGrainPiece(sector, count, [&](const GrainPiece& piece) -> Status {
    std::byte* const target = out;
    out += piece.bytes;
    // An absent piece joins the pending run while its sectors continue it; the first piece, or a
    // gap, flushes the earlier run first.
    if (piece.entry == 0) {
      const std::uint64_t pieceSector = piece.grain * header_.grainSize + piece.within;
      if (absentCount == 0 || absentSector + absentCount != pieceSector) {
        if (Status s = flushAbsent(); !s.ok()) return s;
        absentSector = pieceSector;
        absentOut = target;
      }
      absentCount += piece.sectors;
      return success();
    }
    if (isZeroEntry(piece.entry)) {
      std::memset(target, 0, piece.bytes);
      return success();
    }
    // Compressed grains are inflated whole and cached; the piece is copied from its offset inside
    // the decoded grain.
    if (compressed_) {
      const std::byte* data = nullptr;
      if (Status s = decodedGrain(piece.grain, piece.entry, &data); !s.ok()) return s;
      std::memcpy(target, data + piece.within * sectorSize, piece.bytes);
      return success();
    }
    if (Status s = checkGrainSector(piece.entry, piece.grain); !s.ok()) return s;
    const std::uint64_t offset = piece.fileOffset();
    // Merges only when both the file offsets and the output addresses continue. For example,
    // 128-sector grains at file sectors 200 and 328 make one 128 KiB read, but a zero grain
    // between them splits the run, because target moves past it.
    if (runBytes != 0 && runOffset + runBytes == offset && runOut + runBytes == target) {
      runBytes += piece.bytes;
      return success();
    }
    if (Status s = flush(); !s.ok()) return s;
    runOffset = offset;
    runOut = target;
    runBytes = piece.bytes;
    return success();
  });
  if (!walked.ok()) return walked;
  // The two pending runs fill disjoint parts of out, so their order here does not change the
  // result.
  if (Status s = flushAbsent(); !s.ok()) return s;
  return flush();
}

// Returns a pointer into a cache slot, valid until a later decodedGrain evicts that slot.
Status SparseExtent::decodedGrain(std::uint64_t grain, std::uint32_t entry, const std::byte** data) {
  CachedGrain* victim = &grains_[0];
  for (CachedGrain& slot : grains_) {
    if (slot.grain == grain) {
      slot.lastUse = ++useCounter_;
      *data = slot.data.data();
      return success();
    }
    if (slot.lastUse < victim->lastUse) victim = &slot;
  }

  const std::string who = describeName(name_);
  if (Status s = checkGrainSector(entry, grain); !s.ok()) return s;
  // The marker sits at the entry's sector: 8 bytes of LBA, then a 4-byte compressed size, then the
  // compressed data.
  const std::uint64_t markerOffset = std::uint64_t{entry} * sectorSize;
  std::array<std::byte, grainMarkerBytes> marker{};
  if (Status s = readExactly(*file_, markerOffset, marker, name_); !s.ok()) return s;
  const std::uint64_t lba = le64(marker.data());
  const std::uint32_t size = le32(marker.data() + 8);
  const std::uint64_t firstSector = grain * header_.grainSize;
  // The marker repeats the grain's own sector: a mismatch means the table
  // points at the wrong place.
  if (lba != firstSector) {
    return failure(vixDiskErrorCorrupt, who + ": grain " + std::to_string(grain) + " is marked for sector " +
                                            std::to_string(lba));
  }
  // Deflate never grows data by more than a few bytes per 16 KiB block.
  const std::uint64_t maxCompressed = grainBytes_ + grainBytes_ / 64 + 1024;
  // checkGrainSector put markerOffset at least one sector below fileSize_, so fileSize_ -
  // markerOffset - 12 cannot wrap, and the data behind the marker must end inside the file.
  if (size == 0 || size > maxCompressed || size > fileSize_ - markerOffset - grainMarkerBytes) {
    return failure(vixDiskErrorCorrupt, who + ": grain " + std::to_string(grain) + " has a bad compressed size");
  }
  // A single buffer, reused for every grain, holds the compressed bytes.
  compressedBuffer_.resize(size);
  if (Status s = readExactly(*file_, markerOffset + grainMarkerBytes, compressedBuffer_, name_); !s.ok()) return s;

  // Invalidate the slot first: a failed inflate must not leave a half-decoded
  // grain that a later read would take for data.
  victim->grain = UINT64_MAX;
  victim->data.resize(static_cast<std::size_t>(grainBytes_));
  std::size_t produced = 0;
  if (Status s = inflateGrain(compressedBuffer_, victim->data, produced); !s.ok()) {
    return failure(vixDiskErrorCorrupt, who + ": grain " + std::to_string(grain) + ": " + s.detail);
  }
  // Only the last grain may be short, and then by exactly the part of it that
  // lies beyond the capacity.
  const std::uint64_t inCapacity = std::min(grainBytes_, (header_.capacity - firstSector) * sectorSize);
  if (produced != grainBytes_ && produced != inCapacity) {
    return failure(vixDiskErrorCorrupt, who + ": grain " + std::to_string(grain) + " inflates to " +
                                            std::to_string(produced) + " bytes");
  }
  // Zeros past produced keep each slot a full grain for later copies.
  std::memset(victim->data.data() + produced, 0, victim->data.size() - produced);
  victim->grain = grain;
  victim->lastUse = ++useCounter_;
  *data = victim->data.data();
  return success();
}

Status SparseExtent::inflateGrain(std::span<const std::byte> input, std::span<std::byte> output,
                                  std::size_t& produced) {
  // The format says deflate; writers put a zlib header around it. Take a raw
  // stream too when the first two bytes are not a zlib header.
  const unsigned cmf = std::to_integer<unsigned>(input[0]);
  const unsigned flg = input.size() > 1 ? std::to_integer<unsigned>(input[1]) : 0;
  // A zlib header names deflate in the low nibble of its first byte, a window of at most 2^15 in
  // the high nibble, and makes both bytes, read as a big-endian number, a multiple of 31; 0x78
  // 0x9C, for example, is 30876 = 31 * 996. The caller refused size 0, so input[0] exists.
  const bool zlibHeader = (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
  // 15 asks zlib for a zlib-wrapped stream, and -15 for raw deflate with a 32 KiB window.
  const int windowBits = zlibHeader ? 15 : -15;

  // One z_stream per extent is created on first use and reset for each grain, switching between
  // wrapped and raw input as each grain needs.
  if (!inflater_) {
    inflater_ = std::make_unique<z_stream>();
    std::memset(inflater_.get(), 0, sizeof(z_stream));
    if (inflateInit2(inflater_.get(), windowBits) != Z_OK) {
      inflater_.reset();
      return failure(vixDiskErrorOutOfMemory, "cannot start the inflater");
    }
  } else if (inflateReset2(inflater_.get(), windowBits) != Z_OK) {
    return failure(vixDiskErrorFailed, "cannot reset the inflater");
  }
  z_stream& z = *inflater_;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(input.data()));
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = reinterpret_cast<Bytef*>(output.data());
  z.avail_out = static_cast<uInt>(output.size());
  const int result = inflate(&z, Z_FINISH);
  produced = output.size() - z.avail_out;
  if (result == Z_STREAM_END) return success();
  // With Z_FINISH and an output exactly one grain long, a full output without stream end means the
  // data is longer than a grain; output left over means the input ran out.
  if (result == Z_BUF_ERROR && z.avail_out == 0) return failure(vixDiskErrorCorrupt, "inflates to more than a grain");
  if (result == Z_BUF_ERROR) return failure(vixDiskErrorCorrupt, "compressed data ends early");
  return failure(vixDiskErrorCorrupt, "compressed data is damaged");
}

// Writing trusts the file's layout more than reading does: a grain written
// in place must not land on metadata, and a table entry written must lie in
// a table inside the metadata area, never in the header or the descriptor.
// Without a plausible overhead that cannot be checked, so nothing is written.
bool SparseExtent::tableWritable(std::uint32_t tableSector) const {
  // A table must start at or after sector 1 and after the descriptor, and end within the overhead.
  // With a descriptor at sector 1 of 20 sectors, overhead 128 and 4-sector tables, it may start at
  // sectors 21 to 124.
  const std::uint64_t descriptorEnd = header_.descriptorOffset + header_.descriptorSize;
  return tableFits(tableSector) && tableSector >= std::max<std::uint64_t>(1, descriptorEnd) &&
         std::uint64_t{tableSector} * sectorSize + tableBytes_ <= header_.overhead * sectorSize;
}

Status SparseExtent::write(std::uint64_t sector, std::uint64_t count, const std::byte* data,
                           const AbsentSectorReader& absent) {
  if (compressed_) return failure(vixDiskErrorReadOnly, describeName(name_) + " is compressed and read-only");
  // The overhead must be nonzero and inside the file, and the descriptor fields no larger than it,
  // because tableWritable measures tables against these values.
  if (header_.overhead == 0 || header_.overhead > fileSize_ / sectorSize ||
      header_.descriptorOffset > header_.overhead || header_.descriptorSize > header_.overhead) {
    return failure(vixDiskErrorNotSupported, describeName(name_) + ": its metadata area is unclear; not writing");
  }
  return eachGrainPiece(sector, count, [&](const GrainPiece& piece) -> Status {
    const std::byte* const source = data;
    data += piece.bytes;
    // Both unallocated (0) and zero-marked grains get a fresh grain; only the unallocated kind is
    // filled from `absent` first.
    if (isZeroEntry(piece.entry)) return allocateGrain(piece, source, absent);
    if (Status s = checkGrainSector(piece.entry, piece.grain); !s.ok()) return s;
    // In place: the piece's bytes go straight to the grain's sectors, and no table changes.
    return writeExactly(*file_, piece.fileOffset(), std::span(source, piece.bytes), name_);
  });
}

// Appends the whole grain (the new data amid what the grain read before:
// zeros, or a delta's parent's sectors) and only then points the tables at
// it: an interruption leaves an unreferenced grain, never a table entry
// pointing at garbage. The redundant table is written before the primary one.
Status SparseExtent::allocateGrain(const GrainPiece& piece, const std::byte* data, const AbsentSectorReader& absent) {
  const std::string who = describeName(name_);
  const std::uint64_t grain = piece.grain;
  const std::uint64_t tableIndex = grain / header_.entriesPerTable;
  const std::uint64_t slot = grain % header_.entriesPerTable;
  const std::uint32_t primaryTable = directory_[static_cast<std::size_t>(tableIndex)];
  const std::uint32_t spareTable =
      redundantDirectory_.empty() ? 0 : redundantDirectory_[static_cast<std::size_t>(tableIndex)];
  // Tables are never created, so a grain whose table the directory does not hold cannot be
  // written.
  if (isZeroEntry(primaryTable)) {
    return failure(vixDiskErrorNotSupported, who + ": no grain table to record a new grain in");
  }
  // Both copies are checked before anything is written, so a bad spare table refuses the write
  // rather than leaving the two copies disagreeing.
  if (!tableWritable(primaryTable) || (spareTable != 0 && !tableWritable(spareTable))) {
    return failure(vixDiskErrorCorrupt, who + ": grain table " + std::to_string(tableIndex) +
                                            " lies outside the metadata area");
  }
  // Rounds the end of the file up to a whole sector: a 1000-byte file puts the new grain at sector
  // 2, byte 1024.
  const std::uint64_t newSector = (fileSize_ + sectorSize - 1) / sectorSize;
  // Keeps the new grain's first sector, and every sector after it inside the grain, representable
  // in a 32-bit entry.
  if (newSector > UINT32_MAX - header_.grainSize) {
    return failure(vixDiskErrorNotSupported, who + " cannot grow further: grain table entries are 32-bit");
  }

  std::vector<std::byte> buffer(static_cast<std::size_t>(grainBytes_));
  if (piece.entry == 0) {
    // Sectors of the last grain past the capacity stay zeros.
    const std::uint64_t first = grain * header_.grainSize;
    // Only sectors inside the capacity are requested: with capacity 1000, grain 7 asks for 104
    // sectors, and the buffer's remaining 24 stay zero.
    if (Status s = absent(first, std::min(header_.grainSize, header_.capacity - first), buffer.data()); !s.ok()) {
      return s;
    }
  }
  std::memcpy(buffer.data() + piece.within * sectorSize, data, piece.bytes);
  if (Status s = writeExactly(*file_, newSector * sectorSize, buffer, name_); !s.ok()) return s;
  // fileSize_ follows the append so the next allocation goes after this grain and bounds checks
  // accept pointers to it.
  fileSize_ = newSector * sectorSize + grainBytes_;

  std::array<std::byte, 4> entry{};
  putLe32(entry.data(), static_cast<std::uint32_t>(newSector));
  // Redundant first, primary last: the primary entry, which reads consult first, changes only
  // after the spare already points at the grain.
  for (const std::uint32_t tableSector : {spareTable, primaryTable}) {
    if (tableSector == 0) continue;
    if (Status s = writeExactly(*file_, std::uint64_t{tableSector} * sectorSize + slot * 4, entry, name_); !s.ok()) {
      return s;
    }
  }
  // Patches a cached copy of this table so later reads see the new grain without rereading the
  // table from the file.
  for (CachedTable& cached : tables_) {
    if (cached.index == tableIndex) cached.entries[static_cast<std::size_t>(slot)] = static_cast<std::uint32_t>(newSector);
  }
  return success();
}

// The size is queried before the swap, so on failure the extent keeps its old file and size.
Status SparseExtent::replaceFile(std::unique_ptr<ExtentFile> file) {
  std::uint32_t systemError = 0;
  const std::uint64_t size = file->size(systemError);
  if (systemError != 0) return failure(vixDiskErrorRead, "cannot query the size of " + describeName(name_), systemError);
  file_ = std::move(file);
  fileSize_ = size;
  return success();
}

}  // namespace orvicel::vixdisk
