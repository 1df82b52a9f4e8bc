/*
 * Recognizes exFAT structures in raw bytes: the starts of File entry sets, live or deleted, in a
 * buffer; the volume label in root folder data; a root folder's first sector; and a boot sector
 * whose FAT offset is off by the backup distance. ExfatEntrySetSearch keeps one cursor per File
 * type byte and returns set starts in rising order.
 */
#include "filesystems/exfat/exfat_volume_checks.h"

#include <algorithm>
#include <cstring>

#include "core/activity_table.h"
#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_entries.h"
#include "platform/page_memory.h"

namespace orvicel {
namespace {

// The smallest set searched for, so a start must lie at least 96 bytes before the buffer's end.
constexpr std::size_t setSlots = 3;  // File, Stream Extension, one File Name entry
constexpr std::uint8_t firstUnusedAttributeBit = 0x80;
constexpr std::size_t bootSignatureOffset = 3;
constexpr std::size_t bootFatOffset = 80;
// The exFAT backup boot sector lies 12 sectors after the main one.
constexpr std::uint64_t backupBootDistance = 12;

std::uint8_t typeAt(std::span<const std::byte> data, std::size_t at) { return static_cast<std::uint8_t>(data[at]); }

const std::uint8_t* bytesAt(std::span<const std::byte> data, std::size_t at) {
  return reinterpret_cast<const std::uint8_t*>(data.data() + at);
}

// Whether the sector at `sector` begins with the FAT's first entry.
bool fatStartsAt(const MountedVolume& volume, std::uint64_t sector, std::span<std::byte> buffer) {
  return volume.source->readSectors(sector, buffer, 1) == ReadOutcome::read &&
         loadLittleEndian<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(buffer.data())) == exfat::fatMediaEntry;
}

}  // namespace

// Where a File entry's type byte next occurs is found by memchr: free space
// is mostly zeros or file data, in which the byte is rare, so a search of
// the bytes beats a test of every slot. Both type bytes are searched for a
// window at a time, so the second search reads what the first brought into
// the cache instead of streaming the whole buffer from memory once more.
void ExfatEntrySetSearch::TypeBytes::findFrom(const std::uint8_t* bytes, std::size_t limit, std::size_t from) {
  // With `from` at or past `limit`, nothing is searched and `at` becomes `limit`, which next()
  // treats as the end.
  const std::size_t end = from < limit ? std::min(limit, from + searchWindowBytes) : limit;
  const void* found = from < end ? std::memchr(bytes + from, type, end - from) : nullptr;
  hit = found != nullptr;
  // On a miss `at` is the window's end, so next() resumes the search there.
  at = hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes) : end;
}

// For 4096 bytes limit_ is 4096 - 96 + 1 = 4001, making 4000 the last aligned start; under 96
// bytes it is 0.
ExfatEntrySetSearch::ExfatEntrySetSearch(std::span<const std::byte> data)
    : bytes_(bytesAt(data, 0)),
      limit_(data.size() < setSlots * exfat::slotBytes ? 0 : data.size() - setSlots * exfat::slotBytes + 1),
      inUse_{.type = exfat::fileEntry},
      deleted_{.type = exfat::deletedFileEntry} {
  inUse_.findFrom(bytes_, limit_, 0);
  deleted_.findFrom(bytes_, limit_, 0);
}

// `from` must not decrease between calls: a cursor already past it is kept, so hits behind that
// cursor are not found again.
std::optional<std::size_t> ExfatEntrySetSearch::next(std::size_t from) {
  const ActivityScope activity{ActivityId::exfatFindEntrySet};
  for (TypeBytes* type : {&inUse_, &deleted_}) {
    if (type->at < from) type->findFrom(bytes_, limit_, from);
  }
  for (;;) {
    // The lower cursor goes first, so starts come out in rising order whatever their type.
    TypeBytes& nearer = inUse_.at <= deleted_.at ? inUse_ : deleted_;
    const std::size_t at = nearer.at;
    if (at >= limit_) return std::nullopt;
    if (!nearer.hit) {
      nearer.findFrom(bytes_, limit_, at);
      continue;
    }
    // Moved past the hit before the checks, so no candidate is met twice.
    nearer.findFrom(bytes_, limit_, at + 1);
    if (at % exfat::slotBytes != 0) continue;
    const std::uint8_t* file = bytes_ + at;
    // `at` below limit_ keeps the next slot and the File entry's fields inside the buffer.
    if (!exfat::isStreamEntry(file[exfat::slotBytes])) continue;
    const std::uint8_t secondaryCount = file[exfat::fileSecondaryCount];
    if (file[exfat::fileAttributes] < firstUnusedAttributeBit && secondaryCount >= exfat::minSecondaryCount &&
        secondaryCount <= exfat::maxSecondaryCount) {
      return at;
    }
  }
}

std::optional<std::size_t> exfatFindEntrySet(std::span<const std::byte> data) { return ExfatEntrySetSearch(data).next(0); }

// Stops at the end-of-folder type. An unset label entry gives "NO NAME", and data with no label
// entry gives an empty string.
std::u16string exfatReadVolumeLabel(std::span<const std::byte> rootData) {
  const ActivityScope activity{ActivityId::exfatReadVolumeLabel};
  for (std::size_t at = 0; at + exfat::slotBytes <= rootData.size(); at += exfat::slotBytes) {
    const std::uint8_t type = typeAt(rootData, at);
    if (type == exfat::endOfFolder) break;
    if (type == exfat::unsetLabelEntry) return u"NO NAME";
    if (type != exfat::labelEntry) continue;
    const std::uint8_t* entry = bytesAt(rootData, at);
    const std::size_t units = std::min<std::size_t>(entry[exfat::labelCharacterCount], exfat::maxLabelUnits);
    std::u16string label(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) {
      label[i] = static_cast<char16_t>(loadLittleEndian<std::uint16_t>(entry + exfat::labelUnitsOffset + 2 * i));
    }
    return label;
  }
  return {};
}

bool startsExfatRoot(std::span<const std::byte> sector) {
  return sector.size() >= 3 * exfat::slotBytes && exfat::isLabelEntry(typeAt(sector, 0)) &&
         typeAt(sector, exfat::slotBytes) == exfat::bitmapEntry && typeAt(sector, 2 * exfat::slotBytes) == exfat::upcaseEntry;
}

bool isExfatRootDirectory(const MountedVolume& volume, std::uint32_t cluster) {
  const ActivityScope activity{ActivityId::isExfatRootDirectory};
  const platform::PageMemory sector = platform::PageMemory::allocate(volume.source->sourceBytesPerSector());
  return !sector.empty() && readClusterSector(volume, cluster, sector.bytes()) == ReadOutcome::read && startsExfatRoot(sector.bytes());
}

// True only when the sector the FAT offset names does not start a FAT but the one 12 sectors
// earlier does, as when `sector` holds the backup copy. `correction` is then 12, and it is left
// alone on false.
bool isExfatBootSector(const MountedVolume& volume, std::uint64_t sector, std::span<const std::uint8_t> bootSector, std::uint32_t& correction) {
  const ActivityScope activity{ActivityId::isExfatBootSector};
  if (bootSector.size() < bootFatOffset + 4 || std::memcmp(bootSector.data() + bootSignatureOffset, "EXFAT", 5) != 0) {
    return false;
  }
  // Example: `sector` 12 with offset 2048 names sector 2060; a FAT found at 2048 instead gives
  // true.
  const std::uint64_t fatSector = sector + loadLittleEndian<std::uint32_t>(bootSector.data() + bootFatOffset);
  platform::PageMemory buffer = platform::PageMemory::allocate(volume.source->sourceBytesPerSector());
  if (buffer.empty() || fatSector < backupBootDistance || fatStartsAt(volume, fatSector, buffer.bytes())) return false;
  if (!fatStartsAt(volume, fatSector - backupBootDistance, buffer.bytes())) return false;
  correction = static_cast<std::uint32_t>(backupBootDistance);
  return true;
}

}  // namespace orvicel
