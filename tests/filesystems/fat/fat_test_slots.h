// Test helpers: FAT folder slots and folders built byte by byte, and a
// small FAT16 volume on a fake disk whose clusters a test fills.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "tests/disk/fake_device.h"

namespace orvicel::test {

using Slot = std::array<std::uint8_t, 32>;

inline constexpr std::uint16_t someDosDate = (44 << 9) | (3 << 5) | 15;  // 15 March 2024

// An 8.3 slot: `name` is the 11 name bytes as stored.
Slot shortSlot(std::string_view name, std::uint8_t attribute, std::uint32_t cluster, std::uint32_t size,
               std::uint16_t date = someDosDate);

// The long-name slots of `name` for the 8.3 slot, in disk order (the slot
// marked last first). Names of a multiple of 13 units get no terminator;
// others a 0x0000 then 0xFFFF padding.
std::vector<Slot> longNameSlots(std::u16string_view name, const Slot& shortName);

// The same slots as a delete leaves them: every first byte 0xE5.
std::vector<Slot> deletedSlots(std::vector<Slot> slots);

class FolderBytes {
 public:
  FolderBytes& add(const Slot& slot);
  FolderBytes& add(const std::vector<Slot>& slots);
  // A long-named entry: its long-name slots then its 8.3 slot.
  FolderBytes& addNamed(std::u16string_view longName, const Slot& shortName, bool deleted = false);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The start of a folder's data: its "." and ".." entries.
FolderBytes folderStart(std::uint32_t self, std::uint32_t parent);

// A FAT16 volume of one-sector clusters (512 bytes) on a fake disk, with
// both FAT copies, a fixed root of `rootEntries` entries, and a data area
// a test writes into before mounting.
class SyntheticFat16 {
 public:
  explicit SyntheticFat16(std::uint32_t totalSectors = 20000, std::uint16_t rootEntries = 512);

  static constexpr std::uint32_t sectorBytes = 512;

  void setFatEntry(std::uint32_t cluster, std::uint16_t value);
  // A contiguous chain of `count` clusters from `first`, ending with an end mark.
  void chain(std::uint32_t first, std::uint32_t count);
  // Writes bytes from the start of a cluster on (across following clusters).
  void writeCluster(std::uint32_t cluster, std::span<const std::uint8_t> bytes);
  void writeRoot(std::span<const std::uint8_t> bytes);
  void zeroBootSector();

  std::uint64_t dataStartSector() const { return dataStart_; }
  std::shared_ptr<FakeDisk> disk() const { return disk_; }

  // Mounts the volume (boot sector recognised, or the kind forced) through
  // the fake opener. 1 when mounted.
  bool mount(FsKind request = FsKind::detect);

 private:
  void writeSectorBytes(std::uint64_t sector, std::span<const std::uint8_t> bytes);

  std::shared_ptr<FakeDisk> disk_;
  FakeOpener opener_;
  std::uint32_t fatSectors_ = 0;
  std::uint64_t rootStart_ = 0;
  std::uint64_t dataStart_ = 0;
};

}  // namespace orvicel::test
