/*
 * Builds a test disk as a byte vector cut into fixed-size sectors, which reads by copying and
 * counts each read call. Tests write MBR or EBR entries and GPT headers with their entry arrays
 * straight into the sector bytes. writeFullGpt chains these into a protective MBR, a primary
 * header at LBA 1 with its array at LBA 2, and a backup header at the last sector with its array
 * just before it.
 */
#include "tests/disk/partitions/memory_disk.h"

#include <cstring>

#include "core/crc32.h"
#include "core/little_endian.h"

namespace orvicel::test {
namespace {

template <typename T>
void putLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, T value) {
  storeLittleEndian<T>(bytes.data() + offset, value);
}

}  // namespace

MemoryDisk::MemoryDisk(std::uint64_t sectors, std::uint32_t sectorBytes)
    : bytes_(static_cast<std::size_t>(sectors * sectorBytes)), sectorBytes_(sectorBytes) {}

// Partial trailing sectors are dropped: 1300 bytes at 512 per sector keep 1024, two sectors.
MemoryDisk::MemoryDisk(std::span<const std::uint8_t> bytes, std::uint32_t sectorBytes)
    : bytes_(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / sectorBytes * sectorBytes)),
      sectorBytes_(sectorBytes) {}

bool MemoryDisk::read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) {
  // Counted before the range check, so refused reads are counted too.
  ++reads_;
  // Testing count against sectorCount() - first, after first is known to be in range, keeps first
  // + count from overflowing.
  if (first >= sectorCount() || count > sectorCount() - first || out.size() < std::size_t{count} * sectorBytes_)
    return false;
  std::memcpy(out.data(), bytes_.data() + first * sectorBytes_, std::size_t{count} * sectorBytes_);
  return true;
}

std::span<std::uint8_t> MemoryDisk::sector(std::uint64_t number) {
  return std::span<std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(number * sectorBytes_), sectorBytes_);
}

void MemoryDisk::writeMbrEntry(std::uint64_t sector, int index, std::uint8_t type, std::uint32_t start,
                               std::uint32_t count, std::uint8_t bootFlag) {
  const std::span<std::uint8_t> bytes = this->sector(sector);
  // Entry index 2 lands at 478; within it the boot flag is byte 0, type 4, start 8 and count 12,
  // and the mark is rewritten each time so any single entry makes a marked sector.
  const std::size_t at = 446 + static_cast<std::size_t>(index) * 16;
  bytes[at] = bootFlag;
  bytes[at + 4] = type;
  putLittleEndian<std::uint32_t>(bytes, at + 8, start);
  putLittleEndian<std::uint32_t>(bytes, at + 12, count);
  bytes[510] = 0x55;
  bytes[511] = 0xAA;
}

void MemoryDisk::writeGpt(std::uint64_t headerLba, std::uint64_t alternateLba, std::uint64_t entriesLba,
                          const std::vector<GptPartition>& partitions, std::uint32_t entryCount,
                          std::uint32_t entryBytes) {
  // Zero-filled, so entries past the given partitions stay unused, and partitions beyond
  // entryCount are dropped.
  std::vector<std::uint8_t> array(std::size_t{entryCount} * entryBytes);
  for (std::size_t i = 0; i < partitions.size() && i < entryCount; ++i) {
    const std::span<std::uint8_t> entry = std::span<std::uint8_t>(array).subspan(i * entryBytes, entryBytes);
    std::memcpy(entry.data(), partitions[i].type.data(), 16);
    // Byte 16 starts the unique partition GUID; i + 1 keeps each one different and nonzero.
    entry[16] = static_cast<std::uint8_t>(i + 1);  // a partition GUID of its own
    putLittleEndian<std::uint64_t>(entry, 32, partitions[i].firstLba);
    putLittleEndian<std::uint64_t>(entry, 40, partitions[i].lastLba);
  }
  // The array may span several sectors: 128 entries of 128 bytes fill 32 sectors of 512.
  std::memcpy(bytes_.data() + entriesLba * sectorBytes_, array.data(), array.size());
  const std::span<std::uint8_t> header = sector(headerLba);
  // Zeroing first leaves the reserved bytes and the header CRC field at 0 when the header CRC is
  // taken.
  std::memset(header.data(), 0, header.size());
  std::memcpy(header.data(), "EFI PART", 8);
  putLittleEndian<std::uint32_t>(header, 8, 0x00010000);
  putLittleEndian<std::uint32_t>(header, 12, 92);
  putLittleEndian<std::uint64_t>(header, 24, headerLba);
  putLittleEndian<std::uint64_t>(header, 32, alternateLba);
  putLittleEndian<std::uint64_t>(header, 40, 34);
  putLittleEndian<std::uint64_t>(header, 48, sectorCount() - 34);
  putLittleEndian<std::uint64_t>(header, 72, entriesLba);
  putLittleEndian<std::uint32_t>(header, 80, entryCount);
  putLittleEndian<std::uint32_t>(header, 84, entryBytes);
  // The array CRC is stored before the header CRC, because the header CRC covers this field.
  putLittleEndian<std::uint32_t>(header, 88, crc32(array));
  putLittleEndian<std::uint32_t>(header, 16, crc32(header.first(92)));
}

void MemoryDisk::writeFullGpt(const std::vector<GptPartition>& partitions) {
  const std::uint64_t last = sectorCount() - 1;
  // 16384 bytes of entry array: 32 sectors at 512 bytes, 4 at 4096.
  const std::uint64_t arraySectors = 128 * 128 / sectorBytes_;
  writeMbrEntry(0, 0, 0xEE, 1, static_cast<std::uint32_t>(last));
  writeGpt(1, last, 2, partitions);
  // On a 20000-sector disk at 512 bytes the backup array fills 19967..19998 and the backup header
  // is 19999, naming LBA 1 as its alternate.
  writeGpt(last, 1, last - arraySectors, partitions);
}

}  // namespace orvicel::test
