/*
 * Builds exFAT test data without a formatted image. FolderBytes appends 32-byte slots and, in set,
 * writes a File entry, a Stream Extension and as many File Name entries as the name needs, with
 * in-use or deleted type codes. TestVolume zeroes a fake disk sized to the end of the cluster
 * heap. It then fills the mounted volume's fields directly instead of mounting, and allocates a
 * zero FAT and a zero bitmap. setFat, markUsed and writeCluster then edit the shared
 * testDisk().volume. Each constructor resets that state, so a second TestVolume replaces the first
 * one's volume.
 */
#include "tests/filesystems/exfat/exfat_test_volume.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "disk/disk_source.h"
#include "filesystems/exfat/bitmap_cluster_marking.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {
namespace {

void exfatPut16(std::uint8_t* at, std::uint16_t value) { storeLittleEndian<std::uint16_t>(at, value); }

}  // namespace

// The resize appends 32 zero bytes, and only the type byte is set. Returning *this lets slots and
// sets chain.
FolderBytes& FolderBytes::slot(std::uint8_t type) {
  bytes_.resize(bytes_.size() + 32);
  at(bytes_.size() - 32) = type;
  return *this;
}

FolderBytes& FolderBytes::set(const SetSpec& spec) {
  // The count of name entries is the name length divided by 15, rounded up. "file.bin" (8
  // characters) needs 1, 16 characters need 2, and an empty name needs 0.
  const int nameEntries = static_cast<int>((spec.name.size() + 14) / 15);
  const std::size_t file = bytes_.size();
  slot(spec.deleted ? 0x05 : 0x85);
  // The pointer is taken after slot(), because the resize may move the storage. Each pointer is
  // used up before the next slot is added.
  auto* f = reinterpret_cast<std::uint8_t*>(bytes_.data() + file);
  // By default the secondary count is the stream entry plus the name entries: 2 for "file.bin".
  f[1] = static_cast<std::uint8_t>(spec.secondaryCount >= 0 ? spec.secondaryCount : 1 + nameEntries);
  exfatPut16(f + 4, spec.attributes);
  storeLittleEndian<std::uint32_t>(f + 16, spec.lastAccessed);
  const std::size_t stream = bytes_.size();
  slot(spec.deleted ? 0x40 : 0xC0);
  auto* s = reinterpret_cast<std::uint8_t*>(bytes_.data() + stream);
  s[1] = static_cast<std::uint8_t>(0x01 | (spec.noFatChain ? 0x02 : 0));
  s[3] = static_cast<std::uint8_t>(spec.name.size());
  storeLittleEndian<std::uint32_t>(s + 20, spec.firstCluster);
  storeLittleEndian<std::uint64_t>(s + 24, spec.size);
  for (int n = 0; n < nameEntries; ++n) {
    const std::size_t entry = bytes_.size();
    slot(spec.deleted ? 0x41 : 0xC1);
    auto* e = reinterpret_cast<std::uint8_t*>(bytes_.data() + entry);
    // Each name entry holds 15 characters from offset 2, and the last one is zero-padded. For a
    // 16-character name, entry 0 holds characters 0 to 14 and entry 1 holds character 15.
    for (std::size_t i = 0; i < 15 && n * 15 + i < spec.name.size(); ++i) exfatPut16(e + 2 + 2 * i, spec.name[n * 15 + i]);
  }
  return *this;
}

// Clusters 2..last make last−1 clusters. The default disk is 64 + 199 × 2 = 462 sectors.
TestVolume::TestVolume(std::uint32_t sectorsPerCluster, std::uint64_t lastClusterNumber)
    : disk_(std::make_shared<FakeDisk>(heapSector + (lastClusterNumber - 1) * sectorsPerCluster)), opener_(disk_) {
  resetDiskState();
  std::fill(disk_->bytes.begin(), disk_->bytes.end(), std::byte{0});
  openFakeSource();
  MountedVolume& v = testDisk().volume;
  v.fsKind = FsKind::exfat;
  test::bindFileSystemOfKind(v);
  v.sectorsPerCluster = sectorsPerCluster;
  v.bytesPerCluster = sectorsPerCluster * 512;
  v.firstDataSector = heapSector;
  // This is 60 for the default 2 sectors per cluster. It goes below zero once sectorsPerCluster
  // exceeds 32.
  v.clusterBase = heapSector - 2 * sectorsPerCluster;  // wraps below zero for big clusters, as the field allows
  v.lastCluster = lastClusterNumber;
  v.volumeSectors = disk_->bytes.size() / 512;
  v.lastSector = v.volumeSectors - 1;
  // There are entries for clusters 0 to last, so setFat(last) still lands inside the FAT.
  v.fatEntries = static_cast<std::uint32_t>(lastClusterNumber + 1);
  v.fatBytes = v.fatEntries * 4;
  v.fat = platform::PageMemory::allocate(v.fatBytes);
  // The bitmap has one bit per cluster from cluster 2 on: 199 clusters need 25 bytes.
  v.allocationBitmapBytes = (lastClusterNumber - 1 + 7) / 8;
  v.allocationBitmap = platform::PageMemory::allocate(v.allocationBitmapBytes);
  fillAllocationMapFromBitmap(v);
}

TestVolume::~TestVolume() { resetDiskState(); }

void TestVolume::setFat(std::uint32_t cluster, std::uint32_t value) {
  storeLittleEndian<std::uint32_t>(reinterpret_cast<std::uint8_t*>(volume().fat.data()) + cluster * 4, value);
}

void TestVolume::markUsed(std::uint32_t cluster) {
  auto* bitmap = reinterpret_cast<std::uint8_t*>(volume().allocationBitmap.data());
  // Cluster 10 is bit 0 of byte 1. The map is rebuilt after each bit so that both structures
  // agree.
  bitmap[(cluster - 2) / 8] |= static_cast<std::uint8_t>(1u << ((cluster - 2) % 8));
  fillAllocationMapFromBitmap(volume());
}

void TestVolume::writeCluster(std::uint32_t cluster, std::span<const std::byte> data) {
  const MountedVolume& v = testDisk().volume;
  // With the defaults, cluster 5 starts at (64 + 3 × 2) × 512 = 35840 bytes.
  const std::size_t offset = (heapSector + (cluster - 2) * std::size_t{v.sectorsPerCluster}) * 512;
  // At most one cluster is copied. Shorter data leaves the rest of the cluster as it was.
  std::memcpy(disk_->bytes.data() + offset, data.data(), std::min<std::size_t>(data.size(), v.bytesPerCluster));
}

}  // namespace orvicel::test
