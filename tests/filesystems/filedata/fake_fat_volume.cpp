/*
 * Lays a small FAT volume over a fake disk and makes it the shared test disk's mounted volume. The
 * constructor sizes the disk, resets the shared test disk state and opens the fake source. It then
 * fills in the volume's geometry and gives the volume an empty in-memory FAT; the destructor
 * resets the state again. setFat and chain write entries of that FAT. clusterBytes reads straight
 * from the disk's bytes and ignores the FAT, which gives the bytes a correct reader must return.
 * makeUnreadable marks a cluster's sectors bad on the disk.
 */
#include "tests/filesystems/filedata/fake_fat_volume.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "core/little_endian.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_chain.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {
namespace {

constexpr std::uint32_t fakeFatSectorsPerCluster = 2;
// 1024-byte clusters over 2 sectors per cluster make 512-byte sectors.
constexpr std::uint32_t fakeFatSectorBytes = fakeClusterBytes / fakeFatSectorsPerCluster;

}  // namespace

FakeFatVolume::FakeFatVolume(std::uint32_t clusters, FsKind kind)
    : disk(std::make_shared<FakeDisk>(std::uint64_t{clusters} * fakeFatSectorsPerCluster, fakeFatSectorBytes)), opener_(disk) {
  resetDiskState();
  openFakeSource();
  MountedVolume& volume = testDisk().volume;
  volume.fsKind = kind;
  test::bindFileSystemOfKind(volume);
  volume.sectorsPerCluster = fakeFatSectorsPerCluster;
  volume.bytesPerCluster = fakeClusterBytes;
  volume.clusterBase = 0;
  // The sectors of clusters 0 and 1 come before the data, so cluster 2 starts at sector 4 and
  // every cluster n stays at sector 2n.
  volume.firstDataSector = 2 * fakeFatSectorsPerCluster;
  volume.lastCluster = clusters - 1;
  volume.lastSector = std::uint64_t{clusters} * fakeFatSectorsPerCluster - 1;
  volume.fatEntries = clusters;
  // Every kind gets 4-byte entries here: 256 clusters give a 1024-byte FAT.
  volume.fatBytes = clusters * 4;
  volume.fat = platform::PageMemory::allocate(volume.fatBytes);
}

FakeFatVolume::~FakeFatVolume() { resetDiskState(); }

void FakeFatVolume::setFat(std::uint32_t cluster, std::uint32_t value) {
  // Entry n sits at byte n * 4 of the table, so `cluster` must be below fatEntries.
  storeLittleEndian<std::uint32_t>(reinterpret_cast<std::uint8_t*>(testDisk().volume.fat.data()) + cluster * 4, value);
}

void FakeFatVolume::chain(const std::vector<std::uint32_t>& clusters) {
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    // For {10, 20, 30} this sets FAT[10] = 20, FAT[20] = 30 and FAT[30] = end of chain; an empty
    // list writes nothing.
    setFat(clusters[i], i + 1 == clusters.size() ? fatEndOfChain : clusters[i + 1]);
  }
}

std::vector<std::byte> FakeFatVolume::clusterBytes(const std::vector<std::uint32_t>& clusters,
                                                    std::uint64_t size) const {
  std::vector<std::byte> bytes;
  for (const std::uint32_t cluster : clusters) {
    // Cluster n starts at disk byte n * 1024, so cluster 10 starts at 10240.
    const auto first = disk->bytes.begin() + static_cast<std::ptrdiff_t>(std::size_t{cluster} * fakeClusterBytes);
    bytes.insert(bytes.end(), first, first + fakeClusterBytes);
  }
  // Five clusters give 5120 bytes, and a size of 4608 keeps 4608 of them; a larger size keeps
  // everything that was gathered.
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size())));
  return bytes;
}

void FakeFatVolume::makeUnreadable(std::uint32_t cluster) {
  // Cluster 30 marks sectors 60 and 61.
  for (std::uint32_t s = 0; s < fakeFatSectorsPerCluster; ++s) disk->badSectors.insert(std::uint64_t{cluster} * fakeFatSectorsPerCluster + s);
}

ScanEntry fatFile(std::uint32_t firstCluster, std::uint64_t size, bool deleted) {
  ScanEntry entry;
  entry.firstCluster.set(firstCluster);
  entry.size.set(size);
  entry.deleted = deleted ? 1 : 0;
  entry.allocated = deleted ? 0 : 1;
  return entry;
}

}  // namespace orvicel::test
