#include "filesystems/exfat/exfat_entry_set.h"

#include <algorithm>

#include "core/activity_table.h"
#include "core/allocation_map.h"
#include "core/ceil_div.h"
#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_chain.h"
#include "filesystems/exfat/exfat_entries.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

const std::uint8_t* slotBytesAt(std::span<const std::byte> folder, std::size_t at) {
  return reinterpret_cast<const std::uint8_t*>(folder.data() + at);
}

bool hasSlot(std::span<const std::byte> folder, std::size_t at) { return at + exfat::slotBytes <= folder.size(); }

bool isFolderAttribute(std::uint16_t attributes) { return (attributes & attributeFolder) != 0; }

// The File entry of the next set at or after `at`, or none at the end of
// the folder (a zero type byte or its last slot).
std::optional<std::size_t> findFileEntry(std::span<const std::byte> folder, std::size_t at, ExfatListMode mode) {
  for (; hasSlot(folder, at); at += exfat::slotBytes) {
    const std::uint8_t* entry = slotBytesAt(folder, at);
    if (entry[0] == exfat::endOfFolder) return std::nullopt;
    if (!exfat::isFileEntry(entry[0])) continue;
    if (mode == exfatModeFoldersOnly && !isFolderAttribute(loadLittleEndian<std::uint16_t>(entry + exfat::fileAttributes))) {
      continue;
    }
    return at;
  }
  return std::nullopt;
}

// Reads the File Name entries from `at` into the context's long name: the
// units the name length gives, or, when the length and the entries
// disagree (a damaged length, a lost or stray entry), the units the entries
// present hold up to their first zero. A damaged field costs the name its
// tail, never the set its place in the listing. Returns how many entries
// were taken, or none when they hold no name at all (unless
// `blankAllowed` and there was at least one).
std::optional<std::uint32_t> readNameEntries(ExfatEntrySetContext& context, std::size_t at, std::uint32_t available,
                                             std::uint32_t nameLength, bool blankAllowed) {
  const std::size_t capacity = context.longName.size() - 1;
  const std::size_t wanted = nameLength == 0 ? capacity : std::min<std::size_t>(nameLength, capacity);
  std::uint32_t taken = 0;
  std::size_t units = 0;
  bool ended = false;
  for (; taken < available; ++taken, at += exfat::slotBytes) {
    if (!hasSlot(context.folder, at)) break;
    const std::uint8_t* entry = slotBytesAt(context.folder, at);
    if (!exfat::isNameEntry(entry[0])) break;
    const std::uint8_t* nameUnits = entry + exfat::nameUnitsOffset;
    for (std::size_t i = 0; i < exfat::unitsPerNameEntry && !ended && units < wanted; ++i) {
      const auto unit = static_cast<char16_t>(loadLittleEndian<std::uint16_t>(nameUnits + 2 * i));
      ended = unit == 0;
      if (!ended) context.longName[units++] = unit;
    }
  }
  if (units == 0 && !(blankAllowed && taken > 0)) return std::nullopt;
  context.longName[units] = u'\0';
  context.longNameLength = static_cast<std::uint32_t>(units);
  return taken;
}

// A deleted file whose first cluster is free: its content checker, when its
// extension has one, judges whether the cluster still holds its start.
// True when the checker accepted a file of at most one cluster, whose
// status is then settled (100).
bool checkDeletedFileStart(ScanEntry& out, ExfatEntrySetContext& context, const MountedVolume& volume) {
  EntryChecks& checks = *context.checks;
  const TypeChecker checker = checks.selectTypeChecker(context.name());
  if (checker == nullptr) return false;
  const std::uint32_t cluster = out.firstCluster.get();
  const std::span<std::byte> buffer = context.workBuffer.bytes();
  if (buffer.size() < volume.bytesPerCluster || readClusters(volume, cluster, buffer, 1) != ReadOutcome::read) return false;
  if (!checks.runTypeChecker(*context.volume, cluster, out, buffer, checker)) {
    out.kind = entryKindOverwritten;
    return false;
  }
  if (out.size.get() > volume.bytesPerCluster) return false;
  out.status = entryStatusFullyFree;
  return true;
}

// A folder's data begins with an entry set; an existing folder may also be
// empty. Anything else means its cluster now holds other data.
void checkFolderStart(ScanEntry& out, ExfatEntrySetContext& context) {
  MountedVolume& volume = *context.volume;
  const std::uint32_t cluster = out.firstCluster.get();
  bool holdsFolder = false;
  if (cluster >= 2) {
    if (readClusterSector(volume, cluster, context.workBuffer.bytes()) != ReadOutcome::read) return;  // unreadable: not judged
    const auto first = static_cast<std::uint8_t>(context.workBuffer.data()[0]);
    holdsFolder = exfat::isFileEntry(first) || (first == exfat::endOfFolder && out.deleted == 0);
  }
  if (!holdsFolder) {
    out.kind = entryKindOverwritten;
    out.status = 0;
  }
}

}  // namespace

std::size_t exfatWorkBufferBytes(const MountedVolume& volume) {
  const std::size_t twoSectors = std::size_t{2} * volume.source->sourceBytesPerSector();
  return std::max({std::size_t{volume.bytesPerCluster}, twoSectors, minTypeCheckerBufferBytes});
}

ExfatSetResult exfatParseEntrySet(std::uint32_t slot, ScanEntry& out, ExfatListMode mode, ExfatEntrySetContext& context) {
  MountedVolume& volume = *context.volume;
  const ActivityScope activity{ActivityId::exfatParseEntrySet};
  const std::span<const std::byte> folder = context.folder;
  const auto fileAt = findFileEntry(folder, slot, mode);
  if (!fileAt) return {ExfatSetOutcome::endOfFolder, 0};
  const auto passedOver = static_cast<std::uint32_t>(*fileAt - slot);
  const ExfatSetResult damaged{ExfatSetOutcome::damaged, passedOver + static_cast<std::uint32_t>(exfat::slotBytes)};

  const std::uint8_t* file = slotBytesAt(folder, *fileAt);
  context.setOffset = static_cast<std::uint32_t>(*fileAt);
  const std::uint8_t secondaryCount = file[exfat::fileSecondaryCount];
  if (secondaryCount < exfat::minSecondaryCount || secondaryCount > exfat::maxSecondaryCount) return damaged;
  context.longNameLength = 0;
  context.longName[0] = u'\0';
  const bool deleted = file[0] == exfat::deletedFileEntry;
  const bool folderSet = isFolderAttribute(loadLittleEndian<std::uint16_t>(file + exfat::fileAttributes));

  const std::size_t streamAt = *fileAt + exfat::slotBytes;
  if (!hasSlot(folder, streamAt)) return damaged;
  const std::uint8_t* stream = slotBytesAt(folder, streamAt);
  const std::uint8_t nameLength = stream[exfat::streamNameLength];
  if (!exfat::isStreamEntry(stream[0])) return damaged;
  const std::uint32_t firstCluster = loadLittleEndian<std::uint32_t>(stream + exfat::streamFirstCluster);
  if (firstCluster > volume.lastCluster) return damaged;
  // The deep scan keeps a set whose name entries are blank (it names it
  // itself); a folder's listing takes such a set for damage.
  const auto names = readNameEntries(context, streamAt + exfat::slotBytes, secondaryCount - 1u, nameLength, mode == exfatModeScan);
  if (!names) return damaged;

  out.deleted = deleted ? 1 : 0;
  out.status = deleted ? entryStatusParsingEntrySet : folderSet ? entryStatusUnparsed : entryStatusFullyFree;
  out.endVerified = 0;
  out.borrowedName = 0;
  out.kind = entryKindNormal;
  out.attribute = file[exfat::fileAttributes];
  out.lastAccessed.set(loadLittleEndian<std::uint32_t>(file + exfat::fileLastAccessed));
  out.firstCluster.set(firstCluster);
  out.size.set(loadLittleEndian<std::uint64_t>(stream + exfat::streamDataLength));
  setExfatNoFatChain(out, (stream[exfat::streamFlags] & exfat::streamFlagNoFatChain) != 0);
  const ExfatSetResult parsed{ExfatSetOutcome::parsed,
                              passedOver + static_cast<std::uint32_t>((2 + *names) * exfat::slotBytes)};

  if (firstCluster < 2) {
    // An empty file owns no cluster: nothing to look up in the bitmap.
    out.allocated = deleted ? 0 : 1;
  } else if (exfatIsClusterFree(volume, firstCluster)) {
    out.allocated = 0;
    allocMapMark(volume.allocationMap, firstCluster, clusterFileStart);
    // A deleted file's FAT chain is followed only while it is wholly
    // consistent; otherwise its data is read as one piece, and its status
    // is then judged along that piece.
    if (deleted && !folderSet && !exfatNoFatChain(out) && !exfatStaleChainHolds(volume, firstCluster, out.size.get())) {
      setExfatNoFatChain(out, true);
    }
    if (deleted && !folderSet && checkDeletedFileStart(out, context, volume)) return parsed;
  } else {
    out.allocated = 1;
    if (deleted && folderSet) {
      out.kind = entryKindOverwritten;
      out.status = 0;
    }
  }
  if (folderSet && out.kind != entryKindOverwritten) checkFolderStart(out, context);
  if (out.status == entryStatusParsingEntrySet) out.status = exfatFreeClusterPercent(volume, out);
  return parsed;
}

bool exfatNextEntrySet(std::uint32_t& slot, ScanEntry& out, ExfatListMode mode, ExfatEntrySetContext& context) {
  // Every step moves on by at least one slot, so the walk ends with the folder.
  for (;;) {
    const ExfatSetResult result = exfatParseEntrySet(slot, out, mode, context);
    if (result.outcome == ExfatSetOutcome::endOfFolder) return false;
    slot += result.bytesTaken;
    if (result.outcome == ExfatSetOutcome::parsed) return true;
  }
}

std::uint8_t exfatFreeClusterPercent(const MountedVolume& volume, const ScanEntry& entry) {
  const ActivityScope activity{ActivityId::exfatFreeClusterPercent};
  if (volume.allocationBitmapBytes == 0) return entryStatusNotComputable;
  const std::uint64_t size = entry.size.get();
  if (size == 0 || isFolder(entry)) return entryStatusUnparsed;
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  const std::uint32_t first = entry.firstCluster.get();
  if (clusterBytes == 0 || size < clusterBytes || first < 2 || first > volume.lastCluster) {
    return entryStatusNotComputable;
  }
  const std::uint64_t clusters = std::min(ceilDiv(size, clusterBytes), volume.lastCluster - 1);
  const ExfatAllocation allocation = exfatNoFatChain(entry) ? ExfatAllocation::contiguous : ExfatAllocation::fatChain;
  // A chain that loops holds fewer clusters than its size needs; each
  // counts once, and the ones it lacks are not free clusters of the file.
  const std::uint64_t walked =
      allocation == ExfatAllocation::fatChain ? exfatWalkClusters(volume, first, allocation, clusters) : clusters;
  // The parser marked the first cluster as a file start: the bitmap tells
  // whether it is free.
  std::uint64_t freeClusters = exfatIsClusterFree(volume, first) ? 1 : 0;
  std::uint32_t cluster = first;
  for (std::uint64_t i = 1; i < walked; ++i) {
    cluster = exfatNextCluster(volume, cluster, allocation);
    if (cluster == exfatChainEnd) break;
    if (allocMapGet(volume.allocationMap, cluster) == 0) ++freeClusters;
  }
  return static_cast<std::uint8_t>(freeClusters * 100 / clusters);
}

}  // namespace orvicel
