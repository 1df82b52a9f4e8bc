/*
 * Sets up an NTFS-kind volume over an in-memory disk of a given cluster count, two sectors to a
 * cluster, by filling the shared test disk's mounted-volume fields. MFT records sit one per
 * cluster from mftFirstCluster. putRecord and write copy bytes straight into the disk buffer, and
 * clusterBytes copies them back out. The destructor resets the shared disk state so the next test
 * starts from it cleared.
 */
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"

#include <algorithm>
#include <cstring>

#include "tests/support/test_disk.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {
namespace {

constexpr std::uint32_t fakeNtfsSectorsPerCluster = 2;
// The sector size follows from the cluster size: half a cluster each.
constexpr std::uint32_t fakeNtfsSectorBytes = fakeNtfsClusterBytes / fakeNtfsSectorsPerCluster;

}  // namespace

FakeNtfsVolume::FakeNtfsVolume(std::uint64_t clusters)
    : disk(std::make_shared<FakeDisk>(clusters * fakeNtfsSectorsPerCluster, fakeNtfsSectorBytes)), opener_(disk) {
  // The shared disk state is cleared before the fake source is opened and the volume fields are
  // filled in.
  resetDiskState();
  openFakeSource();
  MountedVolume& volume = testDisk().volume;
  volume.fsKind = FsKind::ntfs;
  test::bindFileSystemOfKind(volume);
  volume.sectorsPerCluster = fakeNtfsSectorsPerCluster;
  volume.bytesPerCluster = fakeNtfsClusterBytes;
  volume.firstDataSector = 2;
  volume.lastCluster = clusters - 1;
  volume.lastSector = clusters * fakeNtfsSectorsPerCluster - 1;
  volume.mftCluster = mftFirstCluster;
  volume.mftRecordBytes = fakeNtfsClusterBytes;
  volume.mftRecordSectors = fakeNtfsSectorsPerCluster;
  volume.mftRecordsPerCluster = 1;
  // mftRecordCount clusters starting at mftFirstCluster. Because the record size equals the
  // cluster size, record n lies in cluster mftFirstCluster + n.
  volume.mftRunList = makeRunList({{mftRecordCount, mftFirstCluster}});
}

FakeNtfsVolume::~FakeNtfsVolume() { resetDiskState(); }

// Returns the record's first sector, which is its cluster number times two.
std::uint64_t FakeNtfsVolume::putRecord(std::uint64_t number, std::span<const std::uint8_t> record) {
  write(mftFirstCluster + number, record);
  return (mftFirstCluster + number) * fakeNtfsSectorsPerCluster;
}

// Callers must keep the cluster and the byte count inside the disk buffer.
void FakeNtfsVolume::write(std::uint64_t cluster, std::span<const std::uint8_t> bytes) {
  std::memcpy(disk->bytes.data() + cluster * fakeNtfsClusterBytes, bytes.data(), bytes.size());
}

std::vector<std::byte> FakeNtfsVolume::clusterBytes(std::uint64_t cluster, std::uint64_t count) const {
  const auto first = disk->bytes.begin() + static_cast<std::ptrdiff_t>(cluster * fakeNtfsClusterBytes);
  return {first, first + static_cast<std::ptrdiff_t>(count * fakeNtfsClusterBytes)};
}

// A ScanEntry for an MFT record: the number, sector, size, data source and attributes as given,
// with the change time fixed at sampleFiletime.
ScanEntry ntfsEntry(std::uint64_t recordNumber, std::uint64_t recordSector, std::uint64_t size,
                    std::uint32_t attributes, std::uint8_t dataSource) {
  ScanEntry entry;
  entry.mftRecord.set(recordNumber);
  entry.sector.set(recordSector);
  entry.size.set(size);
  entry.dataSource = dataSource;
  setNtfsAttributes(entry, attributes);
  setNtfsChangeTime(entry, sampleFiletime);
  return entry;
}

}  // namespace orvicel::test
