// A disk held in memory, with writers for the partition structures the
// table and probe tests lay out on it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "disk/partitions/sector_reader.h"

namespace orvicel::test {

struct GptPartition {
  std::array<std::uint8_t, 16> type{};
  std::uint64_t firstLba = 0;
  std::uint64_t lastLba = 0;
};

class MemoryDisk : public DiskSectors {
 public:
  MemoryDisk(std::uint64_t sectors, std::uint32_t sectorBytes = 512);
  // A disk holding `bytes` (cut to whole sectors).
  MemoryDisk(std::span<const std::uint8_t> bytes, std::uint32_t sectorBytes);

  std::uint32_t sectorBytes() const override { return sectorBytes_; }
  std::uint64_t sectorCount() const override { return bytes_.size() / sectorBytes_; }
  bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) override;

  std::span<std::uint8_t> sector(std::uint64_t number);
  std::span<std::uint8_t> bytes() { return bytes_; }
  int reads() const { return reads_; }

  // Entry `index` of the MBR or EBR at `sector`, with the 55 AA mark.
  void writeMbrEntry(std::uint64_t sector, int index, std::uint8_t type, std::uint32_t start, std::uint32_t count,
                     std::uint8_t bootFlag = 0);
  // A GPT header at `headerLba` with its entry array at `entriesLba`, CRCs
  // right; `alternateLba` is the other copy's header.
  void writeGpt(std::uint64_t headerLba, std::uint64_t alternateLba, std::uint64_t entriesLba,
                const std::vector<GptPartition>& partitions, std::uint32_t entryCount = 128,
                std::uint32_t entryBytes = 128);
  // Both copies, the backup at the last sector with its array before it,
  // and a protective MBR.
  void writeFullGpt(const std::vector<GptPartition>& partitions);

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t sectorBytes_;
  int reads_ = 0;
};

// The basic-data type GUID EBD0A0A2-B9E5-4433-87C0-68B6B72699C7 as stored.
inline constexpr std::array<std::uint8_t, 16> basicDataType{0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                                                            0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};

}  // namespace orvicel::test
