#include "disk/mounted_volume.h"
// Recognising an NTFS boot sector that is the backup copy at a volume's end
// (no boot-loader code follows it) and the volume start it implies.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

// `content` is the sector at `sector` as the caller read it: it must hold
// 512 or 4,096 bytes per sector, 0x00800080 at 36 and "NTFS" at 3. The
// sector and the next are then read from the source; when the first 256
// bytes of the next hold neither "NTLDR" nor "BOOTMGR" in UTF-16, the
// sector is a backup whose volume starts `total sectors` before it, and
// `volumeStart` receives that. False also when the total is larger than
// the sector number (no start before sector 0).
bool isNtfsBackupBootSector(const MountedVolume& volume, std::uint64_t sector, std::span<const std::uint8_t> content, std::uint64_t& volumeStart);

// The same test on sectors the caller holds, without reading: `sectors`
// holds the sector at `sector` and the next, `sectorBytes` each. The volume
// start a backup implies, or nothing.
std::optional<std::uint64_t> ntfsBackupBootStart(std::uint64_t sector, std::span<const std::uint8_t> sectors,
                                                 std::uint32_t sectorBytes);

}  // namespace orvicel
