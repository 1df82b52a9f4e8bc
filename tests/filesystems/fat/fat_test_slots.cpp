/*
 * Builds FAT directory slots by hand and lays out a small FAT16 volume on an in-memory fake disk
 * for tests. shortSlot and longNameSlots make 32-byte slots, and FolderBytes appends them in order
 * to form a folder's raw data. SyntheticFat16 writes a boot sector and both FAT copies when
 * constructed. A test then chains clusters and writes folder data into the data area or root, and
 * finally calls mount, which goes through the fake opener.
 */
#include "tests/filesystems/fat/fat_test_slots.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/little_endian.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "filesystems/fat/fat_dir_slot.h"

namespace orvicel::test {

// The name is padded with spaces to 11 bytes, and longer input is cut at 11. The same date goes
// into the access date (18) and the write date (24). The cluster is split into a high word at 20
// and a low word at 26: 0x12345 gives 0x0001 and 0x2345. The time fields stay zero.
Slot shortSlot(std::string_view name, std::uint8_t attribute, std::uint32_t cluster, std::uint32_t size,
               std::uint16_t date) {
  Slot slot{};
  std::fill_n(slot.begin(), 11, ' ');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 11), slot.begin());
  slot[11] = attribute;
  storeLittleEndian<std::uint16_t>(slot.data() + 18, date);
  storeLittleEndian<std::uint16_t>(slot.data() + 20, static_cast<std::uint16_t>(cluster >> 16));
  storeLittleEndian<std::uint16_t>(slot.data() + 24, date);
  storeLittleEndian<std::uint16_t>(slot.data() + 26, static_cast<std::uint16_t>(cluster));
  storeLittleEndian<std::uint32_t>(slot.data() + 28, size);
  return slot;
}

std::vector<Slot> longNameSlots(std::u16string_view name, const Slot& shortName) {
  // These are the byte offsets of the 13 UTF-16 units in a long-name slot: five from 1, six from
  // 14 and two from 28.
  static constexpr std::array<int, 13> offsets = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  const std::uint8_t checksum = fatShortNameChecksum(std::span<const std::uint8_t, 11>(shortName.data(), 11));
  // This is the number of slots rounded up: 22 units need 2 slots and 13 units need 1. An empty
  // name gives 0 slots, and the loop below does not run.
  const std::size_t count = (name.size() + 12) / 13;
  std::vector<Slot> slots(count);
  // The loop runs from the highest sequence down, so that slot, marked with 0x40, comes first in
  // disk order.
  for (std::size_t sequence = count; sequence >= 1; --sequence) {
    Slot& slot = slots[count - sequence];
    slot[0] = static_cast<std::uint8_t>(sequence | (sequence == count ? 0x40 : 0));
    slot[11] = 0x0F;
    slot[13] = checksum;
    for (std::size_t i = 0; i < 13; ++i) {
      const std::size_t at = (sequence - 1) * 13 + i;
      // Right after the name comes a 0x0000 terminator, then 0xFFFF. For "notes.txt" (9 units),
      // unit 9 is 0 and units 10 to 12 are 0xFFFF. A 13-unit name never reaches at == size, so it
      // gets no terminator.
      const std::uint16_t unit = at < name.size() ? name[at] : at == name.size() ? 0x0000 : 0xFFFF;
      storeLittleEndian<std::uint16_t>(slot.data() + offsets[i], unit);
    }
  }
  return slots;
}

std::vector<Slot> deletedSlots(std::vector<Slot> slots) {
  for (Slot& slot : slots) slot[0] = 0xE5;
  return slots;
}

FolderBytes& FolderBytes::add(const Slot& slot) {
  bytes_.insert(bytes_.end(), slot.begin(), slot.end());
  return *this;
}

FolderBytes& FolderBytes::add(const std::vector<Slot>& slots) {
  for (const Slot& slot : slots) add(slot);
  return *this;
}

// When deleted, both the long-name slots and the 8.3 slot get 0xE5 as their first byte.
FolderBytes& FolderBytes::addNamed(std::u16string_view longName, const Slot& shortName, bool deleted) {
  std::vector<Slot> slots = longNameSlots(longName, shortName);
  if (deleted) slots = deletedSlots(std::move(slots));
  add(slots);
  Slot last = shortName;
  if (deleted) last[0] = 0xE5;
  return add(last);
}

FolderBytes folderStart(std::uint32_t self, std::uint32_t parent) {
  FolderBytes folder;
  folder.add(shortSlot(".          ", 0x10, self, 0)).add(shortSlot("..         ", 0x10, parent, 0));
  return folder;
}

// The volume has 512-byte sectors, one sector per cluster, one reserved sector and two FATs.
// fatSectors gives 2 bytes to each of totalSectors+2 entries, rounded up. For 20000 sectors: 40004
// bytes, or 79 sectors. The root then starts at 159, and 512 entries take 32 sectors, so data
// start at 191.
SyntheticFat16::SyntheticFat16(std::uint32_t totalSectors, std::uint16_t rootEntries)
    : disk_(std::make_shared<FakeDisk>(totalSectors)), opener_(disk_) {
  std::fill(disk_->bytes.begin(), disk_->bytes.end(), std::byte{0});
  fatSectors_ = ((totalSectors + 2) * 2 + sectorBytes - 1) / sectorBytes;
  rootStart_ = 1 + 2 * std::uint64_t{fatSectors_};
  dataStart_ = rootStart_ + (std::uint64_t{rootEntries} * 32 + sectorBytes - 1) / sectorBytes;
  std::array<std::uint8_t, 512> boot{};
  boot[0] = 0xEB;
  boot[1] = 0x3C;
  boot[2] = 0x90;
  std::memcpy(boot.data() + 3, "MSWIN4.1", 8);
  storeLittleEndian<std::uint16_t>(boot.data() + 11, sectorBytes);
  boot[13] = 1;
  storeLittleEndian<std::uint16_t>(boot.data() + 14, 1);
  boot[16] = 2;
  storeLittleEndian<std::uint16_t>(boot.data() + 17, rootEntries);
  // The 16-bit total at 19 holds only counts below 65536. Larger counts go in the 32-bit field at
  // 32.
  if (totalSectors < 65536) {
    storeLittleEndian<std::uint16_t>(boot.data() + 19, static_cast<std::uint16_t>(totalSectors));
  } else {
    storeLittleEndian<std::uint32_t>(boot.data() + 32, totalSectors);
  }
  boot[21] = 0xF8;
  storeLittleEndian<std::uint16_t>(boot.data() + 22, static_cast<std::uint16_t>(fatSectors_));
  boot[38] = 0x29;
  std::memcpy(boot.data() + 43, "SYNTHETIC  FAT16   ", 19);
  boot[510] = 0x55;
  boot[511] = 0xAA;
  writeSectorBytes(0, boot);
  // Entries 0 and 1 get the reserved FAT16 values (media mark and end mark), since they name no
  // data cluster.
  setFatEntry(0, 0xFFF8);
  setFatEntry(1, 0xFFFF);
}

void SyntheticFat16::writeSectorBytes(std::uint64_t sector, std::span<const std::uint8_t> bytes) {
  std::memcpy(disk_->bytes.data() + sector * sectorBytes, bytes.data(), bytes.size());
}

void SyntheticFat16::setFatEntry(std::uint32_t cluster, std::uint16_t value) {
  for (std::uint64_t copy = 0; copy < 2; ++copy) {
    // Both copies are written: copy n starts after the reserved sector plus n FATs, and each entry
    // is 2 bytes. So cluster 100 of copy 1 is at (1+79)*512+200 for the default size.
    const std::uint64_t at = (1 + copy * fatSectors_) * sectorBytes + std::uint64_t{cluster} * 2;
    storeLittleEndian<std::uint16_t>(reinterpret_cast<std::uint8_t*>(disk_->bytes.data() + at), value);
  }
}

void SyntheticFat16::chain(std::uint32_t first, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    // Each entry points to the next cluster, and the last gets 0xFFFF. chain(100, 1) therefore
    // only writes the end mark at 100.
    setFatEntry(first + i, i + 1 == count ? 0xFFFF : static_cast<std::uint16_t>(first + i + 1));
  }
}

void SyntheticFat16::writeCluster(std::uint32_t cluster, std::span<const std::uint8_t> bytes) {
  // Cluster 2 is the first data sector, so cluster 100 starts at sector dataStart+98, which is 289
  // by default.
  writeSectorBytes(dataStart_ + cluster - 2, bytes);
}

void SyntheticFat16::writeRoot(std::span<const std::uint8_t> bytes) { writeSectorBytes(rootStart_, bytes); }

void SyntheticFat16::zeroBootSector() { std::fill_n(disk_->bytes.begin(), sectorBytes, std::byte{0}); }

bool SyntheticFat16::mount(FsKind request) {
  // The sector count is derived from the fake disk's size. Disk index 0 and the requested kind go
  // to mountVolume, and the returned mounted flag is passed on.
  return mountVolume(testDisk().volume, {.where = {.diskIndex = 0, .sectorCount = disk_->bytes.size() / sectorBytes}, .kind = request}).mounted;
}

}  // namespace orvicel::test
