/*
 * Implements FatFileSystem by handing each call to shared helpers. Folder listing starts with
 * fatFindFirst, and the enumeration built here is fixed to fatFindNext, fatCloseDir and
 * full-checks mode. File data, saving, sizes, fragment counts and times go through the ChainAccess
 * given at construction. When that access is null, as for a plain cluster space, the data methods
 * return 0, nullopt or the stored size, and no free-space inspector is made. The root reference
 * and the serial offset depend on the volume's FAT kind.
 */
#include "filesystems/fat/fat_file_system.h"

#include <limits>

#include "filesystems/fat/fat_find.h"
#include "filesystems/fat/fat_free_space_inspector.h"
#include "filesystems/filedata/chain_fragments.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/free_space/deep_scan_side.h"
#include "filesystems/listing/cluster_folder_enumeration.h"
#include "filesystems/listing/display_filter.h"

namespace orvicel {
namespace {

// A FAT directory entry keeps its size in 32 bits.
constexpr std::uint64_t largestFatEntry = std::numeric_limits<std::uint32_t>::max();

using FatEnumeration = ClusterFolderEnumeration<DirHandle, fatFindNext, fatCloseDir, fatModeFullChecks>;

}  // namespace

// fatFindFirst fills the first record and the counters, and all of them are handed to the
// enumeration together with the handle.
std::unique_ptr<FolderEnumeration> FatFileSystem::openFolder(const FolderSource& source, const FolderToList& folder,
                                                             const ListingFilter& filter) const {
  ScanEntry first;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = fatFindFirst(source.volume, source.checks, &source.lists, folder.reference, first, fatModeFullChecks,
                             index, size, arrayBytes, filter.flags, filter.mask);
  // Null comes back when the folder cannot be read, does not look like a folder, or has no record
  // that passes; there is then nothing to enumerate or close.
  if (!handle) return nullptr;
  return std::make_unique<FatEnumeration>(std::move(handle), folder.reference, first, index, size, arrayBytes);
}

SaveOutcome FatFileSystem::save(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                                ScanEntry& entry, std::vector<std::byte>* memory) const {
  return saveChainFile(volume, access_, saving, output, entry, memory);
}

std::size_t FatFileSystem::readEntryRange(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                          std::span<std::byte> destination, std::span<std::byte> work) const {
  // A plain cluster space has no chains to follow, so nothing is read.
  if (access_ == nullptr) return 0;
  return readChainFileRangeInto(volume, *access_, entry, offset, destination, work);
}

std::uint64_t FatFileSystem::dataSize(const ScanEntry& entry) const {
  // Without chains, the size recorded in the entry is taken as the data size.
  return access_ != nullptr ? access_->dataSize(entry) : entry.size.get();
}

std::uint64_t FatFileSystem::largestEntrySize() const { return largestFatEntry; }

std::optional<std::uint64_t> FatFileSystem::fragmentCount(const MountedVolume& volume, const ScanEntry& entry) const {
  if (access_ == nullptr) return std::nullopt;
  return countChainFragments(volume, *access_, entry);
}

std::optional<std::uint64_t> FatFileSystem::entryTime(const ScanEntry& entry) const {
  if (access_ == nullptr) return std::nullopt;
  return access_->outputFacts(entry).time;
}

bool FatFileSystem::passesDisplayFilter(const ScanEntry& entry, std::u16string_view name,
                                   const StatisticsFilter& filter) const {
  return fatEntryPassesFilter(entry, name, filter);
}

// The FAT12/16 and FAT32 boot sectors keep the serial at different offsets; any other file-system
// kind reports none.
std::optional<std::size_t> FatFileSystem::serialOffset(const MountedVolume& volume) const {
  switch (volume.fsKind) {
    case FsKind::fat12:
    case FsKind::fat16: return 39;
    case FsKind::fat32: return 67;
    default: return std::nullopt;
  }
}

std::uint32_t FatFileSystem::rootFolderReference(const MountedVolume& volume) const {
  // FAT12 and FAT16 keep their root in a fixed area before the clusters.
  return volume.fsKind == FsKind::fat32 ? volume.rootCluster : 1;
}

bool FatFileSystem::holdsSessionRecord(const ScanEntry& entry, const VolumeBounds& bounds) const {
  // A record whose first cluster lies past the volume's last cluster is never kept. With chains,
  // its size must also fit the 32-bit FAT size field.
  if (entry.firstCluster.get() > bounds.lastCluster) return false;
  // A plain cluster space lists no entry of its own whose size it keeps.
  return access_ == nullptr || entry.size.get() <= largestFatEntry;
}

std::unique_ptr<FreeSpaceInspector> FatFileSystem::makeFreeSpaceInspector(MountedVolume& volume,
                                                                      DeepScanSide& scan) const {
  // A plain cluster space has no FAT to consult for free clusters, so no inspector is made.
  if (access_ == nullptr) return nullptr;
  return std::make_unique<FatFreeSpaceInspector>(volume, scan.results(), scan.checks());
}

}  // namespace orvicel
