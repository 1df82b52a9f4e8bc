// Volumes the program cannot read but names and sizes in the drive list:
// HPFS from its boot sector, ext2/3/4 and ReiserFS from their superblocks,
// Linux swap from its signature. Each recogniser is given the bytes at the
// place its structure lies and checks every field it uses.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvicel {

struct OtherVolume {
  std::u16string name;
  std::u16string label;
  std::uint8_t fittingType = 0;  // the MBR type for it
  std::uint32_t serial = 0;
  std::uint32_t bytesPerSector = 0;  // 0: the disk's
  std::uint64_t sectors = 0;         // in the disk's sectors; 0 when unknown
  // A partition entry's size is kept unless it differs from `sectors` by
  // more than this; none: `sectors` replaces it.
  std::optional<std::uint64_t> entryTolerance;
};

inline constexpr std::uint64_t extSuperblockOffset = 1024;
inline constexpr std::uint64_t reiserSuperblockOffset = 65536;
inline constexpr std::size_t superblockBytes = 1024;
inline constexpr std::size_t swapHeaderBytes = 4096;

// "HPFS" at 54 of a boot sector.
std::optional<OtherVolume> recogniseHpfs(std::span<const std::uint8_t> bootSector);

// The 1,024 bytes at byte 1,024 of the volume.
std::optional<OtherVolume> recogniseExt(std::span<const std::uint8_t> superblock, std::uint32_t diskSectorBytes);

// The 1,024 bytes at byte 65,536 of the volume.
std::optional<OtherVolume> recogniseReiserFs(std::span<const std::uint8_t> superblock, std::uint32_t diskSectorBytes);

// The volume's first 4,096 bytes.
std::optional<OtherVolume> recogniseLinuxSwap(std::span<const std::uint8_t> firstPage, std::uint32_t diskSectorBytes);

}  // namespace orvicel
