#include "carving/start_cluster/start_cluster_validation.h"

#include <algorithm>
#include <optional>

#include "carving/checkers/checker_run.h"
#include "carving/checkers/content_checker.h"
#include "carving/dispatch/recognition.h"
#include "core/allocation_map.h"
#include "core/path_names.h"
#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "filesystems/fat/fat_cluster_state.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

// Every high word once: the search never takes more steps than this.
constexpr std::uint32_t highWords = 0x10000;
constexpr std::size_t fatDotEntryBytes = 32;

std::uint32_t lowWord(std::uint32_t cluster) { return cluster & 0xFFFF; }
std::uint32_t highWord(std::uint32_t cluster) { return cluster >> 16; }
std::uint32_t withHighWord(std::uint32_t cluster, std::uint32_t high) { return high << 16 | lowWord(cluster); }

const std::uint8_t* bytesOf(std::span<std::byte> buffer) { return reinterpret_cast<const std::uint8_t*>(buffer.data()); }

bool isFreeCandidate(const MountedVolume& volume, std::uint32_t cluster) {
  return cluster <= volume.lastCluster && isFatClusterFree(volume, cluster) == 1;
}

// Whether a cluster's first sector holds anything but zeros.
bool holdsData(const MountedVolume& volume, std::span<std::byte> buffer) {
  const std::size_t unit = std::min<std::size_t>(volume.source->sourceBytesPerSector(), buffer.size());
  return std::any_of(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(unit), [](std::byte b) { return b != std::byte{0}; });
}

// The sector holding the byte after the file's end, when the size is not a
// whole number of sectors: only zeros may follow the file there.
bool zerosFollowEnd(const MountedVolume& volume, std::uint32_t first, std::uint64_t size, std::span<std::byte> buffer) {
  const std::uint32_t unit = volume.source->sourceBytesPerSector();
  const auto start = clusterToSector(volume, first);
  if (!start || buffer.size() < unit || size / unit > ~std::uint64_t{0} - *start) return false;
  if (volume.source->readSectors(*start + size / unit, buffer, 1) != ReadOutcome::read) return false;
  const std::uint8_t* sector = bytesOf(buffer);
  return std::all_of(sector + size % unit, sector + unit, [](std::uint8_t b) { return b == 0; });
}

// A file of whole sectors: the cluster after its last is in use, starts a
// file of a known type or holds long-name folder entries, or the type is
// one whose end at a sector boundary is taken as it stands.
bool nextClusterEndsFile(const MountedVolume& volume, std::uint32_t first, std::uint64_t size, const ContentChecker* checker,
                         std::span<std::byte> buffer) {
  if (checker != nullptr && checker->endAtSectorBoundaryTrusted) return true;
  if (volume.bytesPerCluster == 0) return false;
  const std::uint64_t next = first + (size + volume.bytesPerCluster - 1) / volume.bytesPerCluster;
  if (allocMapGet(volume.allocationMap, next) != 0) return true;
  if (buffer.size() < rawUnitHeadBytes || readClusterSector(volume, next, buffer) != ReadOutcome::read) return false;
  const std::uint8_t* sector = bytesOf(buffer);
  if (sector[0] == 1 && sector[11] == 0x0F) return true;
  return startsKnownFile(RawUnitHead(sector, rawUnitHeadBytes));
}

// Tries the first cluster with its high word as found, then each next high
// word (wrapping round), until `accepts` takes a free candidate, the volume
// ends or every high word was tried.
template <typename Accepts>
std::optional<std::uint32_t> searchHighWords(const MountedVolume& volume, std::uint32_t found, Accepts accepts) {
  std::uint32_t candidate = found;
  for (std::uint32_t step = 0; step < highWords && candidate <= volume.lastCluster; ++step) {
    if (isFreeCandidate(volume, candidate) && accepts(candidate)) return candidate;
    const std::uint32_t high = (highWord(candidate) + 1) & 0xFFFF;
    if (high == highWord(found)) break;
    candidate = withHighWord(candidate, high);
  }
  return std::nullopt;
}

}  // namespace

TypeChecker StartClusterValidation::selectTypeChecker(std::u16string_view longName) const {
  if (longName.empty()) return nullptr;
  return checkerForExtension(extensionOf(longName));
}

bool StartClusterValidation::runTypeChecker(MountedVolume& volume, std::uint32_t cluster, ScanEntry& entry,
                                            std::span<std::byte> buffer, TypeChecker checker) {
  return checker != nullptr && runContentChecker(volume, cluster, entry, buffer, *checker);
}

bool StartClusterValidation::takeCached(ScanEntry& entry) {
  const auto cached = cache_.find(entry);
  if (!cached) return false;
  entry.firstCluster.set(cached->firstCluster);
  entry.kind = cached->kind;
  entry.endVerified = cached->endVerified ? 1 : 0;
  return true;
}

std::uint32_t StartClusterValidation::verifyContiguousEnd(MountedVolume& volume, ScanEntry& entry, TypeChecker checker,
                                                          std::span<std::byte> workBuffer) {
  const std::uint32_t remembered = entry.firstCluster.get();
  const std::uint8_t rememberedEndVerified = entry.endVerified;
  const std::uint64_t size = entry.size.get();
  const std::uint32_t unit = volume.source != nullptr ? volume.source->sourceBytesPerSector() : 0;
  bool confirmed = false;
  std::uint32_t candidate = remembered;
  for (std::uint32_t step = 0; unit != 0 && step < highWords && candidate <= volume.lastCluster; ++step) {
    // The start a checker accepted holds; any other is a claim of its own:
    // its cluster must be free and begin like the type again (without a
    // checker: begin with data, as free space of zeros would pass any end
    // test), and only its own end may be verified.
    bool startHolds = candidate == remembered && checker != nullptr;
    if (!startHolds && isFreeCandidate(volume, candidate)) {
      entry.endVerified = 0;
      startHolds = readClusters(volume, candidate, workBuffer, 1) == ReadOutcome::read &&
                   (checker == nullptr ? holdsData(volume, workBuffer)
                                       : runContentChecker(volume, candidate, entry, workBuffer, *checker));
    }
    if (startHolds) {
      if (size % unit != 0 && zerosFollowEnd(volume, candidate, size, workBuffer)) {
        entry.kind = entryKindNormal;
        confirmed = true;
      } else if (size % unit == 0 && nextClusterEndsFile(volume, candidate, size, checker, workBuffer)) {
        confirmed = true;
      }
      if (confirmed) break;
    }
    const std::uint32_t high = (highWord(candidate) + 1) & 0xFFFF;
    if (high == 0) break;
    candidate = withHighWord(candidate, high);
  }
  if (!confirmed) {
    candidate = remembered;
    entry.endVerified = rememberedEndVerified;
  }
  entry.firstCluster.set(candidate);
  return candidate;
}

void StartClusterValidation::reconstructFat32FileStart(MountedVolume& volume, ScanEntry& entry,
                                                       std::span<std::byte> workBuffer, std::u16string_view longName) {
  if (takeCached(entry)) return;
  // A file without data has no start to find.
  if (entry.size.get() == 0) {
    cache_.append(entry);
    return;
  }
  const TypeChecker checker = selectTypeChecker(longName);
  if (checker == nullptr) {
    entry.kind = entryKindLikelyOverwritten;
    verifyContiguousEnd(volume, entry, nullptr, workBuffer);
    cache_.append(entry);
    return;
  }
  const std::uint32_t found = entry.firstCluster.get();
  const auto start = searchHighWords(volume, found, [&](std::uint32_t candidate) {
    if (readClusters(volume, candidate, workBuffer, 1) != ReadOutcome::read) return false;
    entry.firstCluster.set(candidate);
    entry.endVerified = 0;
    return runContentChecker(volume, candidate, entry, workBuffer, *checker);
  });
  if (start) {
    const std::uint32_t kept = verifyContiguousEnd(volume, entry, checker, workBuffer);
    if (allocMapGet(volume.allocationMap, kept) == 0) allocMapMark(volume.allocationMap, kept, clusterUsed);
  } else {
    entry.firstCluster.set(found);
    entry.endVerified = 0;
    entry.kind = entryKindOverwritten;
  }
  cache_.append(entry);
}

void StartClusterValidation::reconstructFat32DirStart(MountedVolume& volume, ScanEntry& entry,
                                                      std::span<std::byte> sectorBuffer) {
  if (takeCached(entry)) return;
  const std::uint32_t found = entry.firstCluster.get();
  if (sectorBuffer.size() < 2 * fatDotEntryBytes) return;
  const auto start = searchHighWords(volume, found, [&](std::uint32_t candidate) {
    if (readClusterSector(volume, candidate, sectorBuffer) != ReadOutcome::read) return false;
    // The folder's own "." entry names its first cluster's low word.
    const std::uint8_t* sector = bytesOf(sectorBuffer);
    return sector[0] == '.' && sector[32] == '.' && sector[33] == '.' &&
           loadLittleEndian<std::uint16_t>(sector + 26) == lowWord(found);
  });
  if (start) {
    entry.firstCluster.set(*start);
    if (entry.kind == entryKindNormal) entry.kind = entryKindRebuiltFolder;
    allocMapMark(volume.allocationMap, *start, clusterFileStart);
  } else {
    entry.kind = entryKindOverwritten;
  }
  cache_.append(entry);
}

}  // namespace orvicel
