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

using namespace exfat;

constexpr std::size_t setSlots = 3;  // File, Stream Extension, one File Name entry
constexpr std::uint8_t firstUnusedAttributeBit = 0x80;
constexpr std::size_t bootSignatureOffset = 3;
constexpr std::size_t bootFatOffset = 80;
constexpr std::uint64_t backupBootDistance = 12;

std::uint8_t typeAt(std::span<const std::byte> data, std::size_t at) { return static_cast<std::uint8_t>(data[at]); }

const std::uint8_t* bytesAt(std::span<const std::byte> data, std::size_t at) {
  return reinterpret_cast<const std::uint8_t*>(data.data() + at);
}

// Whether the sector at `sector` begins with the FAT's first entry.
bool fatStartsAt(const MountedVolume& volume, std::uint64_t sector, std::span<std::byte> buffer) {
  return volume.source->readSectors(sector, buffer, 1) == readOk &&
         loadLittleEndian<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(buffer.data())) == fatMediaEntry;
}

// Where a File entry's type byte next occurs, found by memchr: free space
// is mostly zeros or file data, in which the byte is rare, so a search of
// the bytes beats a test of every slot.
class TypeBytes {
 public:
  TypeBytes(const std::uint8_t* bytes, std::size_t limit, std::uint8_t type) : bytes_(bytes), limit_(limit), type_(type) {
    findFrom(0);
  }
  // The next occurrence at or after `from`, or the limit when there is none.
  void findFrom(std::size_t from) {
    const void* found = from < limit_ ? std::memchr(bytes_ + from, type_, limit_ - from) : nullptr;
    at = found != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes_) : limit_;
  }
  std::size_t at = 0;

 private:
  const std::uint8_t* bytes_;
  std::size_t limit_;
  std::uint8_t type_;
};

}  // namespace

std::optional<std::size_t> exfatFindEntrySet(std::span<const std::byte> data) {
  const ActivityScope activity{ActivityId::exfatFindEntrySet};
  if (data.size() < setSlots * slotBytes) return std::nullopt;
  const std::size_t limit = data.size() - setSlots * slotBytes + 1;  // sets start below it
  const std::uint8_t* bytes = bytesAt(data, 0);
  TypeBytes inUse(bytes, limit, fileEntry);
  TypeBytes deleted(bytes, limit, deletedFileEntry);
  for (;;) {
    TypeBytes& nearer = inUse.at <= deleted.at ? inUse : deleted;
    const std::size_t at = nearer.at;
    if (at >= limit) return std::nullopt;
    nearer.findFrom(at + 1);
    if (at % slotBytes != 0) continue;
    const std::uint8_t* file = bytes + at;
    if (!isStreamEntry(file[slotBytes])) continue;
    const std::uint8_t secondaryCount = file[fileSecondaryCount];
    if (file[fileAttributes] < firstUnusedAttributeBit && secondaryCount >= minSecondaryCount &&
        secondaryCount <= maxSecondaryCount) {
      return at;
    }
  }
}

std::u16string exfatReadVolumeLabel(std::span<const std::byte> rootData) {
  const ActivityScope activity{ActivityId::exfatReadVolumeLabel};
  for (std::size_t at = 0; at + slotBytes <= rootData.size(); at += slotBytes) {
    const std::uint8_t type = typeAt(rootData, at);
    if (type == endOfFolder) break;
    if (type == unsetLabelEntry) return u"NO NAME";
    if (type != labelEntry) continue;
    const std::uint8_t* entry = bytesAt(rootData, at);
    const std::size_t units = std::min<std::size_t>(entry[labelCharacterCount], maxLabelUnits);
    std::u16string label(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) {
      label[i] = static_cast<char16_t>(loadLittleEndian<std::uint16_t>(entry + labelUnitsOffset + 2 * i));
    }
    return label;
  }
  return {};
}

bool startsExfatRoot(std::span<const std::byte> sector) {
  return sector.size() >= 3 * slotBytes && isLabelEntry(typeAt(sector, 0)) &&
         typeAt(sector, slotBytes) == bitmapEntry && typeAt(sector, 2 * slotBytes) == upcaseEntry;
}

bool isExfatRootDirectory(const MountedVolume& volume, std::uint32_t cluster) {
  const ActivityScope activity{ActivityId::isExfatRootDirectory};
  const platform::PageMemory sector = platform::PageMemory::allocate(volume.source->sourceBytesPerSector());
  return !sector.empty() && readClusterSector(volume, cluster, sector.bytes()) == 1 && startsExfatRoot(sector.bytes());
}

bool isExfatBootSector(const MountedVolume& volume, std::uint64_t sector, std::span<const std::uint8_t> bootSector, std::uint32_t& correction) {
  const ActivityScope activity{ActivityId::isExfatBootSector};
  if (bootSector.size() < bootFatOffset + 4 || std::memcmp(bootSector.data() + bootSignatureOffset, "EXFAT", 5) != 0) {
    return false;
  }
  const std::uint64_t fatSector = sector + loadLittleEndian<std::uint32_t>(bootSector.data() + bootFatOffset);
  platform::PageMemory buffer = platform::PageMemory::allocate(volume.source->sourceBytesPerSector());
  if (buffer.empty() || fatSector < backupBootDistance || fatStartsAt(volume, fatSector, buffer.bytes())) return false;
  if (!fatStartsAt(volume, fatSector - backupBootDistance, buffer.bytes())) return false;
  correction = static_cast<std::uint32_t>(backupBootDistance);
  return true;
}

}  // namespace orvicel
