// The NTFS family of the deep scan on a volume whose clusters are smaller
// than its MFT records: a record that begins in a run's last cluster ends
// in the sectors read behind the run.
#include "filesystems/ntfs/ntfs_free_space_inspector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filesystems/store/scan_entry_list.h"
#include "scan/free_space_merge.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel {
namespace {

constexpr std::uint32_t sectorBytes = 512;
constexpr std::uint32_t recordBytes = 1024;

std::vector<std::u16string> mergedNames(const Exploration& exploration) {
  std::vector<std::u16string> names;
  for (std::uint64_t i = 0; i < scanEntryCount(exploration.lists.entryList); ++i) {
    const ScanEntry entry = readScanEntry(exploration.lists.entryList, i);
    names.emplace_back(exploration.lists.lostNames.find(entry.name.get()).value_or(u""));
  }
  return names;
}

TEST(NtfsFreeSpaceInspector, ARecordCutByTheRunsEndIsReadWholeFromTheSectorsBehindIt) {
  MountedVolume volume;
  volume.fsKind = FsKind::ntfs;
  test::bindFileSystemOfKind(volume);
  volume.sectorsPerCluster = 1;
  volume.bytesPerCluster = sectorBytes;
  volume.mftRecordBytes = recordBytes;
  volume.mftRecordSectors = recordBytes / sectorBytes;
  volume.lastCluster = 1000;
  Exploration exploration;
  NtfsFreeSpaceInspector inspector(volume, exploration.results(),
                                   std::make_unique<ExplorationMftRecords>(exploration, nullptr));
  ASSERT_EQ(inspector.extraSectors(), 1u);

  // Two clusters of the run, then the sector read behind it: the record
  // begins in the run's last cluster and ends in that sector.
  std::vector<std::uint8_t> bytes(3 * sectorBytes, 0);
  constexpr std::uint32_t dataAttribute = 0x80;
  const std::vector<std::uint8_t> content = {'s', 'e', 'v', 'e', 'n', ' ', 'b'};
  const std::vector<std::uint8_t> cut = test::RecordBuilder(recordBytes, 70)
                                            .standardInformation()
                                            .fileName(u"cut by the run.txt", 5, content.size())
                                            .resident(dataAttribute, content)
                                            .build();
  std::copy(cut.begin(), cut.end(), bytes.begin() + sectorBytes);

  inspector.inspectRun({.firstCluster = 100, .clusterCount = 2, .firstSector = 100, .bytes = bytes});
  inspector.finish();
  EXPECT_EQ(mergedNames(exploration), std::vector<std::u16string>{u"cut by the run.txt"});
}

TEST(NtfsFreeSpaceInspector, ClustersAsLargeAsRecordsNeedNoSectorsBehindTheRun) {
  MountedVolume volume;
  volume.fsKind = FsKind::ntfs;
  test::bindFileSystemOfKind(volume);
  volume.sectorsPerCluster = 8;
  volume.bytesPerCluster = 8 * sectorBytes;
  volume.mftRecordBytes = recordBytes;
  Exploration exploration;
  EXPECT_EQ(NtfsFreeSpaceInspector(volume, exploration.results(),
                                   std::make_unique<ExplorationMftRecords>(exploration, nullptr)).extraSectors(), 0u);
}

}  // namespace
}  // namespace orvicel
