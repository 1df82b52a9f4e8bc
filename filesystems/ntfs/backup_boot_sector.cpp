/*
 * Tells an NTFS backup boot sector from a primary one. Both must pass the same header checks, but
 * a primary is followed by boot-loader code that names NTLDR or BOOTMGR in UTF-16.
 * isNtfsBackupBootSector screens the caller's sector, reads it and the next one from the source,
 * and hands both to ntfsBackupBootStart, which derives the volume start.
 */
#include "filesystems/ntfs/backup_boot_sector.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/activity_table.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/ntfs/mft_record.h"

namespace orvicel {
namespace {

constexpr std::size_t loaderSearchBytes = 256;

bool looksLikeNtfsBootSector(std::span<const std::uint8_t> sector) {
  const std::uint16_t bytesPerSector = fieldAt<std::uint16_t>(sector, 11);
  // Bytes per sector at 11 must be 512 or 4,096, the 32-bit value at 36 must equal the constant,
  // and bytes 3 to 6 must spell NTFS.
  return (bytesPerSector == 512 || bytesPerSector == 4096) && fieldAt<std::uint32_t>(sector, 36) == 0x00800080 &&
         sector.size() >= 7 && std::equal(sector.begin() + 3, sector.begin() + 7, "NTFS");
}

bool holdsUtf16(std::span<const std::uint8_t> bytes, std::u16string_view text) {
  std::vector<std::uint8_t> pattern;
  for (const char16_t unit : text) {
    // Low byte first, so the pattern matches little-endian UTF-16 anywhere in the searched bytes.
    pattern.push_back(static_cast<std::uint8_t>(unit));
    pattern.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
}

}  // namespace

std::optional<std::uint64_t> ntfsBackupBootStart(std::uint64_t sector, std::span<const std::uint8_t> sectors,
                                                 std::uint32_t sectorBytes) {
  if (sectorBytes < loaderSearchBytes || sectors.size() / 2 < sectorBytes) return std::nullopt;
  if (!looksLikeNtfsBootSector(sectors.first(sectorBytes))) return std::nullopt;
  const auto next = sectors.subspan(sectorBytes, loaderSearchBytes);
  if (holdsUtf16(next, u"NTLDR") || holdsUtf16(next, u"BOOTMGR")) return std::nullopt;
  const std::uint64_t totalSectors = fieldAt<std::uint64_t>(sectors, 40);
  if (totalSectors > sector) return std::nullopt;
  // A backup sits at the volume's end, so the start lies total sectors before it; a backup at
  // sector 3,048 with a total of 1,000 gives a start of 2,048.
  return sector - totalSectors;
}

bool isNtfsBackupBootSector(const MountedVolume& volume, std::uint64_t sector, std::span<const std::uint8_t> content, std::uint64_t& volumeStart) {
  const ActivityScope activity{ActivityId::isNtfsBackupBootSector};
  if (!looksLikeNtfsBootSector(content)) return false;
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  if (sectorBytes < loaderSearchBytes) return false;
  std::vector<std::uint8_t> two(2 * std::size_t{sectorBytes});
  // The sector size comes from the source, not from `content`; any outcome other than a full read
  // fails.
  if (volume.source->readSectors(sector, std::as_writable_bytes(std::span<std::uint8_t>(two)), 2) != ReadOutcome::read) return false;
  const std::optional<std::uint64_t> start = ntfsBackupBootStart(sector, two, sectorBytes);
  if (!start) return false;
  volumeStart = *start;
  return true;
}

}  // namespace orvicel
