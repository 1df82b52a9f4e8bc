/*
 * Reads a GUID partition table. parseGptHeader checks a header's signature, size, CRC and limits;
 * readEntries reads the array it names and checks that array's CRC. readGpt tries the primary
 * header and then the backup, returning a table only when header and array both pass.
 */
#include "disk/partitions/gpt.h"

#include <algorithm>
#include <cstring>

#include "core/crc32.h"
#include "core/little_endian.h"

namespace orvicel {
namespace {

constexpr std::uint32_t headerMinBytes = 92;

template <typename T>
T field(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return loadLittleEndian<T>(bytes.data() + offset);
}

std::optional<std::vector<GptEntry>> readEntries(DiskSectors& disk, const GptHeader& header) {
  // Widened to 64 bits so the product cannot overflow; parseGptHeader has already capped it at
  // gptMaxArrayBytes.
  const std::uint64_t arrayBytes = std::uint64_t{header.entryCount} * header.entryBytes;
  const std::uint32_t sectorBytes = disk.sectorBytes();
  // Rounds up to whole sectors. For example, 128 entries of 128 bytes are 16384 bytes, which is 32
  // sectors of 512.
  const auto sectors = static_cast<std::uint32_t>((arrayBytes + sectorBytes - 1) / sectorBytes);
  const std::vector<std::uint8_t> array = readDiskSectors(disk, header.entriesLba, sectors);
  if (array.empty()) return std::nullopt;
  // Only the array's own bytes enter the CRC, not the rest of its last sector.
  const std::span<const std::uint8_t> used(array.data(), static_cast<std::size_t>(arrayBytes));
  if (crc32(used) != header.entriesCrc) return std::nullopt;
  std::vector<GptEntry> entries;
  for (std::uint32_t i = 0; i < header.entryCount; ++i) {
    GptEntry entry;
    // Only the first gptEntryMinBytes of each entry are kept; a larger entry is stepped over by
    // its full entryBytes.
    std::memcpy(entry.bytes.data(), used.data() + std::size_t{i} * header.entryBytes, gptEntryMinBytes);
    // A slot whose type GUID is all zero is unused and is dropped.
    if (!entry.unused()) entries.push_back(entry);
  }
  return entries;
}

std::optional<GptTable> readTableAt(DiskSectors& disk, std::uint64_t lba, bool backup) {
  const std::vector<std::uint8_t> sector = readDiskSector(disk, lba);
  if (sector.empty()) return std::nullopt;
  const auto header = parseGptHeader(sector, lba, disk.sectorCount());
  if (!header) return std::nullopt;
  auto entries = readEntries(disk, *header);
  if (!entries) return std::nullopt;
  return GptTable{*header, std::move(*entries), backup};
}

}  // namespace

std::uint64_t GptEntry::firstLba() const { return loadLittleEndian<std::uint64_t>(bytes.data() + 32); }

std::uint64_t GptEntry::lastLba() const { return loadLittleEndian<std::uint64_t>(bytes.data() + 40); }

bool GptEntry::typeIs(const std::array<std::uint8_t, 16>& guid) const {
  return std::equal(guid.begin(), guid.end(), bytes.begin());
}

bool GptEntry::unused() const {
  return std::all_of(bytes.begin(), bytes.begin() + 16, [](std::uint8_t b) { return b == 0; });
}

std::optional<GptHeader> parseGptHeader(std::span<const std::uint8_t> sector, std::uint64_t lba,
                                        std::uint64_t capacity) {
  // The header must come from a sector of at least 512 bytes that begins with the GPT signature.
  if (sector.size() < 512 || std::memcmp(sector.data(), "EFI PART", 8) != 0) return std::nullopt;
  const auto headerBytes = field<std::uint32_t>(sector, 12);
  if (headerBytes < headerMinBytes || headerBytes > sector.size()) return std::nullopt;
  std::vector<std::uint8_t> copy(sector.begin(), sector.begin() + headerBytes);
  // The CRC field, bytes 16 to 19, counts as zero in the header's own CRC, so it is cleared in a
  // copy.
  std::memset(copy.data() + 16, 0, 4);
  if (crc32(copy) != field<std::uint32_t>(sector, 16)) return std::nullopt;

  GptHeader header;
  header.ownLba = field<std::uint64_t>(sector, 24);
  header.alternateLba = field<std::uint64_t>(sector, 32);
  header.firstUsableLba = field<std::uint64_t>(sector, 40);
  header.lastUsableLba = field<std::uint64_t>(sector, 48);
  header.entriesLba = field<std::uint64_t>(sector, 72);
  header.entryCount = field<std::uint32_t>(sector, 80);
  header.entryBytes = field<std::uint32_t>(sector, 84);
  header.entriesCrc = field<std::uint32_t>(sector, 88);
  // A header that names another LBA than the one it was read from is rejected.
  if (header.ownLba != lba) return std::nullopt;
  if (header.entryBytes < gptEntryMinBytes || header.entryBytes > gptMaxEntryBytes ||
      header.entryBytes % gptEntryMinBytes != 0)
    return std::nullopt;
  const std::uint64_t arrayBytes = std::uint64_t{header.entryCount} * header.entryBytes;
  if (header.entryCount == 0 || arrayBytes > gptMaxArrayBytes) return std::nullopt;
  const std::uint64_t arraySectors = (arrayBytes + sector.size() - 1) / sector.size();
  // The array must start past sector 0 and end within the disk. The subtraction runs only once
  // entriesLba < capacity, so it cannot wrap.
  if (header.entriesLba == 0 || header.entriesLba >= capacity || arraySectors > capacity - header.entriesLba)
    return std::nullopt;
  return header;
}

std::optional<GptTable> readGpt(DiskSectors& disk, std::uint64_t headerLba) {
  if (auto primary = readTableAt(disk, headerLba, false)) return primary;
  // With no usable header to name the backup, the disk's last sector is tried.
  std::uint64_t backupLba = disk.sectorCount() - 1;
  const std::vector<std::uint8_t> sector = readDiskSector(disk, headerLba);
  // A header whose array alone is damaged still names its backup; a damaged
  // header is not trusted even for that.
  if (!sector.empty()) {
    if (const auto header = parseGptHeader(sector, headerLba, disk.sectorCount()))
      if (header->alternateLba < disk.sectorCount()) backupLba = header->alternateLba;
  }
  // The backup would be the very sector just rejected, so it is not read again.
  if (backupLba == headerLba) return std::nullopt;
  return readTableAt(disk, backupLba, true);
}

}  // namespace orvicel
