/*
 * Decides whether an image file is a VMDK virtual disk, a whole disk with a partition table, or a
 * single volume, and reports a drive letter's volume size. classifyImageFile first offers the file
 * to the VMDK library, then reads sectors 0 and 63 through the source's opener and passes them to
 * classifyImageSectors. That test lets a recognised volume boot sector win, then judges the four
 * MBR entries, then falls back to a signature at LBA 63. Any failure to open or fully read sector
 * 0 yields imageIsVolume.
 */
#include "disk/image_classify.h"

#include <array>
#include <cstddef>

#include "core/activity_table.h"
#include "core/little_endian.h"
#include "disk/disk_source.h"
#include "disk/file_system_opener.h"
#include "disk/mount.h"
#include "disk/vmdk_source.h"

namespace orvicel {
namespace {

constexpr std::size_t imageSectorBytes = 512;
// The partition table's four 16-byte entries fill bytes 446 to 509, ending just before the 55 AA
// signature.
constexpr std::size_t partitionTableOffset = 446;

bool endsInBootSignature(std::span<const std::uint8_t> sector) {
  // The size check keeps bytes 510 and 511 in range; an empty span, such as a missing sector 63,
  // is never a match.
  return sector.size() >= imageSectorBytes && sector[510] == 0x55 && sector[511] == 0xAA;
}

enum class EntryKind { empty, plausible, implausible };

// One 16-byte entry of an MBR partition table. A plausible entry has a
// boot flag of 0 or 0x80, a type, and a start inside the image; its end may
// lie beyond (a truncated image, a protective GPT entry).
EntryKind judgeEntry(const std::uint8_t* entry, std::uint64_t fileSectors) {
  // An all-zero entry is an unused slot; it neither supports nor rejects the table.
  bool allZero = true;
  for (std::size_t i = 0; i < 16; ++i) allZero = allZero && entry[i] == 0;
  if (allZero) return EntryKind::empty;
  const std::uint8_t bootFlag = entry[0];
  const std::uint8_t type = entry[4];
  const std::uint32_t start = loadLittleEndian<std::uint32_t>(entry + 8);
  const std::uint32_t count = loadLittleEndian<std::uint32_t>(entry + 12);
  if ((bootFlag != 0x00 && bootFlag != 0x80) || type == 0 || start == 0 || count == 0) {
    return EntryKind::implausible;
  }
  // A fileSectors of 0 means the size is unknown, so the start goes unchecked. With 2048 sectors,
  // a start of 4096 is implausible.
  if (fileSectors != 0 && start >= fileSectors) return EntryKind::implausible;
  return EntryKind::plausible;
}

}  // namespace

int classifyImageSectors(std::span<const std::uint8_t> sector0, std::span<const std::uint8_t> sector63,
                         std::uint64_t fileSectors) {
  if (sector0.size() < imageSectorBytes) return imageIsVolume;
  // A volume's own boot sector also ends in 55 AA, and its boot code may
  // leave bytes 446.. looking like boot flags: it decides first.
  if (bootSectorKind(sector0) != FsKind::none) return imageIsVolume;
  if (endsInBootSignature(sector0)) {
    int plausible = 0;
    bool anyImplausible = false;
    for (std::size_t i = 0; i < 4; ++i) {
      switch (judgeEntry(sector0.data() + partitionTableOffset + i * 16, fileSectors)) {
        case EntryKind::plausible:
          ++plausible;
          break;
        case EntryKind::implausible:
          anyImplausible = true;
          break;
        case EntryKind::empty:
          break;
      }
    }
    // One implausible entry rejects the whole table, even beside plausible ones. A table of only
    // empty entries is rejected too.
    if (plausible > 0 && !anyImplausible) return imageIsWholeDisk;
  }
  // A disk whose first sector is damaged: the first partition of old tools
  // starts at 63.
  if (endsInBootSignature(sector63)) return imageIsWholeDisk;
  return imageIsVolume;
}

int classifyImageFile(const DiskSource& source, std::u16string_view path) {
  const ActivityScope activity{ActivityId::classifyImageFile};
  const StartedVmdkLibrary* vmdk = source.sourceServices().vmdk;
  if (vmdk != nullptr && vmdk->open(path, false)) return imageIsVmdk;
  auto opened = source.openSectorDeviceThroughOpener(path, platform::DeviceAccess::readOnly);
  if (!opened.ok()) return imageIsVolume;
  platform::SectorDevice& file = *opened.value();
  std::array<std::uint8_t, imageSectorBytes> sector0{};
  std::array<std::uint8_t, imageSectorBytes> sector63{};
  const platform::IoStatus first = file.readAt(0, std::as_writable_bytes(std::span(sector0)));
  if (!first.ok() || first.transferred < imageSectorBytes) return imageIsVolume;
  const platform::IoStatus at63 = file.readAt(63 * imageSectorBytes, std::as_writable_bytes(std::span(sector63)));
  // A failed or short read leaves have63 false, so an empty span is passed and the LBA 63 test
  // cannot match.
  const bool have63 = at63.ok() && at63.transferred == imageSectorBytes;
  // An unknown size becomes 0, which lifts the start-inside-image check in judgeEntry.
  const std::uint64_t fileSectors = file.sizeInBytes().value_or(0) / imageSectorBytes;
  return classifyImageSectors(sector0, have63 ? std::span<const std::uint8_t>(sector63) : std::span<const std::uint8_t>(),
                              fileSectors);
}

std::uint64_t logicalDriveSectorCount(const DiskSource& source, char16_t letter, std::int32_t* bytesPerSector) {
  const ActivityScope activity{ActivityId::logicalDriveSectorCount};
  // -1 reports an unknown sector size when the device cannot be opened.
  if (bytesPerSector) *bytesPerSector = -1;
  auto opened = source.openSectorDeviceThroughOpener(volumeDevicePath(letter), platform::DeviceAccess::readOnly);
  if (!opened.ok()) return 0;
  const platform::SectorDevice& device = *opened.value();
  const std::uint32_t sectorSize = device.bytesPerSector();
  if (bytesPerSector) *bytesPerSector = static_cast<std::int32_t>(sectorSize);
  const auto size = device.sizeInBytes();
  // A zero sector size would divide by zero, so it counts as no size.
  if (!size || sectorSize == 0) return 0;
  return *size / sectorSize;
}

}  // namespace orvicel
