// What every boot-sector parser shares. Every field is hostile: each parser
// checks what it uses (sector and cluster sizes powers of two in range, no
// zero divisors, shift counts in range, tables inside the volume) and gives
// nothing rather than a geometry that would make a reader divide by zero,
// shift too far or read outside the volume. The parsers themselves belong
// to their file systems' readers (filesystems/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/little_endian.h"
#include "disk/fs_kind.h"

namespace orvicel {

// Largest FAT held in memory: a full FAT32 (2^28 entries of 4 bytes).
inline constexpr std::uint64_t maxFatBytes = std::uint64_t{1} << 30;
// Largest cluster accepted: 2 MiB (NTFS's limit, and far above FAT's).
inline constexpr std::uint64_t maxClusterBytes = std::uint64_t{2} << 20;

constexpr bool isPowerOfTwo(std::uint64_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Power of two in [512, 4096].
constexpr bool isValidSectorSize(std::uint64_t bytes) {
  return bytes >= 512 && bytes <= 4096 && (bytes & (bytes - 1)) == 0;
}

// Whether `text` stands at `offset` of the sector.
inline bool bootSectorHasText(std::span<const std::uint8_t> sector, std::size_t offset, const char* text) {
  const std::size_t length = std::strlen(text);
  return sector.size() >= offset + length && std::memcmp(sector.data() + offset, text, length) == 0;
}

// A little-endian field; the caller has checked the sector's length.
template <typename T>
T bootSectorField(std::span<const std::uint8_t> sector, std::size_t offset) {
  return loadLittleEndian<T>(sector.data() + offset);
}

// The format's usual sectors per cluster for a volume of `sectors` sectors
// of `bytesPerSector` bytes (the size thresholds are in bytes), as the
// reader of `kind` gives it; 1 for the kinds without a file system.
std::uint32_t defaultSectorsPerCluster(std::uint64_t sectors, FsKind kind, std::uint32_t bytesPerSector = 512);

}  // namespace orvicel
