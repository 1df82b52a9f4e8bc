// The GUID partition table: its header ("EFI PART", with its own CRC) and
// its array of partition entries (with the CRC the header carries), the
// primary copy at LBA 1 and the backup at the disk's last sector. Every
// header field is checked against the disk before it is used.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/partitions/sector_reader.h"

namespace orvicel {

inline constexpr std::size_t gptEntryMinBytes = 128;
// The largest entry array read: 16,384 entries of 128 bytes (far above the
// 128 that every tool writes), at most 4 MiB.
inline constexpr std::uint64_t gptMaxArrayBytes = std::uint64_t{4} << 20;
inline constexpr std::uint32_t gptMaxEntryBytes = 4096;

struct GptHeader {
  std::uint64_t ownLba = 0;
  std::uint64_t alternateLba = 0;
  std::uint64_t firstUsableLba = 0;
  std::uint64_t lastUsableLba = 0;
  std::uint64_t entriesLba = 0;
  std::uint32_t entryCount = 0;
  std::uint32_t entryBytes = 0;
  std::uint32_t entriesCrc = 0;
};

// The first 128 bytes of an entry: type GUID, partition GUID, first and
// last LBA (inclusive), attributes, name.
struct GptEntry {
  std::array<std::uint8_t, gptEntryMinBytes> bytes{};

  std::uint64_t firstLba() const;
  std::uint64_t lastLba() const;
  bool typeIs(const std::array<std::uint8_t, 16>& guid) const;
  bool unused() const;  // a zero type GUID
};

// The header in `sector` when it is one read from `lba` of a disk of
// `capacity` sectors: signature, size, CRC, own LBA, and an entry array
// (entry size a multiple of 128 up to 4,096, within the array limit) that
// lies on the disk.
std::optional<GptHeader> parseGptHeader(std::span<const std::uint8_t> sector, std::uint64_t lba,
                                        std::uint64_t capacity);

struct GptTable {
  GptHeader header;
  std::vector<GptEntry> entries;  // the used ones, in array order
  bool fromBackup = false;  // the primary header or its array was damaged
};

// The table whose primary header is at `headerLba`: the primary when its
// header and array pass their checks, else the backup the primary names (or
// at the disk's last sector when the primary header is unreadable).
std::optional<GptTable> readGpt(DiskSectors& disk, std::uint64_t headerLba);

}  // namespace orvicel
