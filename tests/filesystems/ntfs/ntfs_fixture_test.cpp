// The reader on NTFS volumes made by mkntfs and ntfs-3g: the mount's $MFT
// runs and $Bitmap (also when mounted through the backup boot sector), every
// record of the MFT against the truth file, the compressed files
// decompressed against their SHA-256, and the mount and boot-sector probes
// that need a disk around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "disk/mounted_volume.h"
#include "tests/support/test_disk.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/backup_boot_sector.h"
#include "filesystems/ntfs/cluster_status.h"
#include "filesystems/ntfs/compressed_data.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/mft_reader.h"
#include "filesystems/ntfs/ntfs_tables.h"
#include "filesystems/ntfs/record_parser.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "platform/utf.h"
#include "tests/disk/fake_device.h"
#include "tests/disk/truth_facts.h"
#include "tests/filesystems/ntfs/boot_sector_builder.h"
#include "tests/filesystems/ntfs/ntfs_mount_test.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/filesystems/ntfs/sparse_disk.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sha256.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::test {
namespace {

// Holds what expectTruth compares for one accepted record: the name in UTF-8, the parent record
// number, the size, whether it is a folder and whether it exists rather than being deleted.
struct Parsed {
  std::string name;
  std::uint64_t parent = 0;
  std::uint64_t size = 0;
  bool folder = false;
  bool existing = false;
};

// The helpers read testDisk().volume, so each test must mount a volume before calling them.
class NtfsFixtureTest : public NtfsMountTest {
 protected:

  // The whole MFT as stored, read through its runs.
  static std::vector<std::uint8_t> wholeMft() {
    const MountedVolume& v = testDisk().volume;
    const std::uint64_t clusters = countDataRunClusters(v.mftRunList);
    // The buffer is clusters × bytesPerCluster bytes. With 27 clusters of 4096 bytes that is
    // 110,592 bytes.
    std::vector<std::uint8_t> mft(static_cast<std::size_t>(clusters * v.bytesPerCluster));
    // Reads every cluster of the runs from VCN 0. Failures only record expectations, so a short
    // read still returns the buffer.
    const RunReadResult read = readRunClusters(v, v.mftRunList, 0, mft, clusters);
    EXPECT_EQ(read.result, ReadOutcome::read);
    EXPECT_EQ(read.clustersRead, clusters);
    return mft;
  }

  // Every accepted record by its path from the root.
  static std::map<std::string, Parsed> parsedByPath() {
    const MountedVolume& v = testDisk().volume;
    const std::vector<std::uint8_t> mft = wholeMft();
    MftRecordParser parser(v, nullptr);
    std::map<std::uint64_t, Parsed> byRecord;
    // The loop stops once a whole record no longer fits, so a trailing partial record is never
    // parsed.
    for (std::size_t at = 0; at + v.mftRecordBytes <= mft.size(); at += v.mftRecordBytes) {
      // at / bytesPerCluster is the record's VCN, mapped to its LCN through the MFT runs. For
      // example, 1024-byte records in 4096-byte clusters put the record at byte 5120 in VCN 1.
      const std::uint64_t cluster = mapVcnToLcn(v.mftRunList, at / v.bytesPerCluster).lcn;
      ScanEntry entry;
      // Only a result of 1 counts as accepted; every other result skips the record. The span runs
      // to the end of the MFT, not just one record.
      if (parser.parseMftRecord(std::span<const std::uint8_t>(mft).subspan(at), entry, cluster, false, nullptr) != 1) {
        continue;
      }
      // Keyed by the record number the parser reads, not by the record's position in the buffer.
      byRecord[entry.mftRecord.get()] = {platform::utf16ToUtf8(parser.name()), ntfsParentRecord(entry), entry.size.get(),
                                         (ntfsAttributes(entry) & ntfsAttributeFolder) != 0,
                                         entry.status == entryStatusExisting};
    }
    std::map<std::string, Parsed> byPath;
    for (const auto& [number, parsed] : byRecord) {
      std::string path = "/" + parsed.name;
      std::uint64_t parent = parsed.parent;
      // Climbs parent links until the root record (5). The climb stops after 64 levels or at a
      // parent that was not accepted.
      for (int depth = 0; parent != rootRecord && depth < 64; ++depth) {
        const auto up = byRecord.find(parent);
        if (up == byRecord.end()) break;
        path = "/" + up->second.name + path;
        parent = up->second.parent;
      }
      // Only chains that reach the root give a path. When two records share a path, the one with
      // the higher number wins, because the map is walked in ascending order.
      if (parent == rootRecord) byPath[path] = parsed;
    }
    return byPath;
  }

  // Every row of the truth found with its size, kind and state, and every
  // accepted user entry in the truth.
  static void expectTruth(const std::vector<TruthRow>& rows) {
    const auto parsed = parsedByPath();
    std::map<std::string, bool> inTruth;
    for (const TruthRow& row : rows) {
      inTruth[row.path] = true;
      const auto found = parsed.find(row.path);
      // An empty regular file must yield no entry at all, so its absence is the thing checked.
      if (!row.folder && row.size == 0) {
        EXPECT_EQ(found, parsed.end()) << row.path << ": an empty file is no entry";
        continue;
      }
      // ASSERT ends the whole check at the first truth row with no parsed entry.
      ASSERT_NE(found, parsed.end()) << row.path;
      EXPECT_EQ(found->second.folder, row.folder) << row.path;
      if (!row.folder) {
        EXPECT_EQ(found->second.size, row.size) << row.path;
      }
      // An entry counts as existing exactly when its truth row is not marked deleted.
      EXPECT_EQ(found->second.existing, !row.deleted) << row.path;
    }
    for (const auto& [path, entry] : parsed) {
      // Root paths starting with "/$" are the volume's metadata files. They are exempt from the
      // reverse check.
      if (path.rfind("/$", 0) == 0) continue;
      EXPECT_TRUE(inTruth.count(path)) << path << " is not in the truth";
    }
  }

};

// $MFT's runs and $Bitmap of the mounted "ntfs" fixture, as its makers' tools
// read them.
void expectNtfsFixtureRunsAndBitmap() {
  const TruthFacts facts = TruthFacts::load("ntfs");
  const MountedVolume& v = testDisk().volume;
  ASSERT_FALSE(v.mftRunList.empty());
  EXPECT_EQ(firstRunLcn(v.mftRunList), facts.number("mft_cluster"));
  EXPECT_EQ(countDataRunClusters(v.mftRunList), 27u) << "istat: $MFT's $DATA runs over clusters 4-30";
  // The bitmap must hold at least one bit per cluster; otherwise the free count below would read
  // past it.
  ASSERT_GE(v.allocationBitmapBytes * 8, facts.number("cluster_count"));
  std::uint64_t free = 0;
  // Counts free clusters one at a time. The free byte total is this count times the cluster size.
  for (std::uint64_t c = 0; c < facts.number("cluster_count"); ++c) free += ntfsClusterUse(v, c) == ClusterUse::free ? 1 : 0;
  EXPECT_EQ(free * facts.number("cluster_size"), 13471744u) << "ntfscluster -f: bytes of free space";
  EXPECT_EQ(ntfsClusterUse(v, facts.number("mft_cluster")), ClusterUse::used);
}

TEST_F(NtfsFixtureTest, TheMountLoadsTheMftRunsAndTheBitmap) {
  ASSERT_TRUE(mount("ntfs"));
  expectNtfsFixtureRunsAndBitmap();
}

TEST_F(NtfsFixtureTest, AMountThroughTheBackupBootSectorLoadsThemAsWell) {
  ScratchFolder scratch("ntfs-backup-boot");
  std::vector<std::uint8_t> bytes = readFileBytes(fixtureImage("ntfs"));
  ASSERT_FALSE(bytes.empty());
  // Zeroing the first sector destroys the primary boot sector, so only the backup can be used.
  std::fill_n(bytes.begin(), 512, 0);
  const auto copy = scratch / "ntfs.img";
  ASSERT_TRUE(writeFileBytes(copy, bytes));
  // A partition of known size: its last sector holds the backup.
  VolumeTarget target;
  target.imagePath = toUtf16(copy);
  // The sector count comes from the image size. For example, a 16 MiB image has 32,768 sectors,
  // and the backup must be found at sector 32,767.
  target.sectorCount = bytes.size() / 512;
  ASSERT_TRUE(mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted);
  EXPECT_EQ(target.fsKind, FsKind::ntfs);
  EXPECT_EQ(testDisk().volume.bootSectorPosition, target.sectorCount - 1);
  expectNtfsFixtureRunsAndBitmap();
}

// Record 0 of the MFT can be present and still be of no use: its $DATA
// runs damaged, or the record gone. The mirror's copy then gives the runs,
// and the volume says it did; with both gone the volume says there is none.
TEST_F(NtfsFixtureTest, AnUnusableMftRecordZeroIsTakenFromTheMirror) {
  const TruthFacts facts = TruthFacts::load("ntfs");
  const std::uint64_t clusterBytes = facts.number("cluster_size");
  // Multiplying cluster numbers by cluster size gives byte offsets into the image, because the
  // volume starts at byte 0.
  const std::size_t mftRecord = static_cast<std::size_t>(facts.number("mft_cluster") * clusterBytes);
  const std::size_t mirrorRecord = static_cast<std::size_t>(facts.number("mftmirr_cluster") * clusterBytes);
  const std::vector<std::uint8_t> original = readFileBytes(fixtureImage("ntfs"));
  ASSERT_FALSE(original.empty());
  // The run list of record 0's $DATA, as stored (it lies in the record's
  // first sector, clear of the fixup words).
  auto dataRuns = [&](std::vector<std::uint8_t>& image, std::size_t record) {
    // The first attribute's offset is at record + 20. Each step adds the attribute length at +4
    // until the type is $DATA, and the run list offset is at +32.
    std::size_t at = record + loadLittleEndian<std::uint16_t>(image.data() + record + 20);
    while (loadLittleEndian<std::uint32_t>(image.data() + at) != attributeData) at += loadLittleEndian<std::uint32_t>(image.data() + at + 4);
    return image.data() + at + loadLittleEndian<std::uint16_t>(image.data() + at + 32);
  };
  struct Case {
    const char* what;
    void (*damage)(std::uint8_t* runs, std::uint8_t* record);
    bool mirrorToo;
    MftRecordSource expected;
  };
  const Case cases[] = {
      {"no runs", [](std::uint8_t* runs, std::uint8_t*) { runs[0] = 0; }, false, MftRecordSource::mirror},
      {"a first run beyond the volume",
       [](std::uint8_t* runs, std::uint8_t*) {
         runs[0] = 0x41;  // one length byte, four LCN bytes
         // 0x7F in every LCN byte gives a large positive cluster number far past the volume's end.
         std::fill_n(runs + 2, 4, 0x7F);
       },
       false, MftRecordSource::mirror},
      {"a run that starts inside the volume and reaches past its end",
       [](std::uint8_t* runs, std::uint8_t*) {
         const std::uint8_t run[] = {0x12, 0xFF, 0xFF, 0x04, 0x00};  // 65,535 clusters from cluster 4
         // The trailing 0x00 header ends the list after this single run.
         std::copy(std::begin(run), std::end(run), runs);
       },
       false, MftRecordSource::mirror},
      {"the record gone", [](std::uint8_t*, std::uint8_t* record) { std::fill_n(record, 1024, 0); }, false, MftRecordSource::mirror},
      {"the mirror's record gone as well", [](std::uint8_t*, std::uint8_t* record) { std::fill_n(record, 1024, 0); }, true, MftRecordSource::none},
  };
  ScratchFolder scratch("ntfs-mft-mirror");
  RecordingEvents events;
  // Mount messages are recorded while scopedEvents is alive, which is the whole loop and the final
  // mount.
  const ScopedEvents scopedEvents(events);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so exactly one message per damaged mount is expected.
    events.mountMessages.clear();
    std::vector<std::uint8_t> bytes = original;
    c.damage(dataRuns(bytes, mftRecord), bytes.data() + mftRecord);
    // The mirror's copy of record 0 is zeroed at the mirror cluster's byte offset.
    if (c.mirrorToo) std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(mirrorRecord), 1024, 0);
    const auto copy = scratch / "ntfs.img";
    ASSERT_TRUE(writeFileBytes(copy, bytes));
    ASSERT_TRUE(mountFile(copy));
    EXPECT_EQ(testDisk().volume.mftRecordSource, c.expected);
    EXPECT_EQ(events.mountMessages, (std::vector<MountMessage>{c.expected == MftRecordSource::mirror
                                                                    ? MountMessage::mftFromMirror
                                                                    : MountMessage::noMftRecord}));
    if (c.expected == MftRecordSource::mirror) {
      expectNtfsFixtureRunsAndBitmap();
    } else {
      EXPECT_TRUE(testDisk().volume.mftRunList.empty());
    }
    // The source is closed before the next case rewrites the same scratch file.
    testDisk().source.closeSource();
  }
  events.mountMessages.clear();
  // An undamaged mount reads record 0 from the MFT itself and emits no message.
  ASSERT_TRUE(mount("ntfs"));
  EXPECT_EQ(testDisk().volume.mftRecordSource, MftRecordSource::mft);
  EXPECT_TRUE(events.mountMessages.empty());
}

TEST_F(NtfsFixtureTest, ReadMftRecordGivesEachRecordFixedUp) {
  ASSERT_TRUE(mount("ntfs"));
  const MountedVolume& v = testDisk().volume;
  std::vector<std::uint8_t> mft = wholeMft();
  std::vector<std::uint8_t> record(v.mftRecordBytes);
  // Covers records 0 to 105 and compares readMftRecord's result with the stored record after
  // applyFixups.
  for (std::uint64_t n = 0; n < 106; ++n) {
    ASSERT_TRUE(readMftRecord(v, n, record, nullptr)) << n;
    // Record n starts at n × mftRecordBytes within the contiguous buffer. applyFixups on this span
    // changes mft in place.
    const std::span<std::uint8_t> stored(mft.data() + n * v.mftRecordBytes, v.mftRecordBytes);
    ASSERT_EQ(applyFixups(stored), FixupResult::applied) << n;
    EXPECT_TRUE(std::equal(record.begin(), record.end(), stored.begin())) << n;
  }
}

TEST_F(NtfsFixtureTest, EveryRecordOfTheNtfsImageMatchesTheTruth) {
  ASSERT_TRUE(mount("ntfs"));
  expectTruth(truthRows("ntfs"));
}

TEST_F(NtfsFixtureTest, EveryRecordOfTheGptDisksNtfsPartitionMatchesTheTruth) {
  const auto facts = TruthFacts::load("gpt-disk", "p2");
  // Mounts partition p2, starting at hidden_sectors and 16,384 sectors long.
  ASSERT_TRUE(mount("gpt-disk", facts.number("hidden_sectors"), 16384));
  EXPECT_EQ(testDisk().volume.bytesPerCluster, 512u);
  EXPECT_EQ(firstRunLcn(testDisk().volume.mftRunList), facts.number("mft_cluster"));
  // A record spans two 512-byte clusters here.
  std::vector<std::uint8_t> record(testDisk().volume.mftRecordBytes);
  ASSERT_TRUE(readMftRecord(testDisk().volume, 70, record, nullptr));
  // The record's own number field must read 70, so the read located record 70 through the runs.
  EXPECT_EQ(recordNumberField(record), 70u);
  expectTruth(truthRows("gpt-disk", "p2:"));
}

TEST_F(NtfsFixtureTest, CompressedFilesDecompressToTheirContent) {
  ASSERT_TRUE(mount("ntfs"));
  const MountedVolume& v = testDisk().volume;
  const std::vector<std::uint8_t> mft = wholeMft();
  std::map<std::string, std::string> truth;
  for (const TruthRow& row : truthRows("ntfs")) {
    // The key drops the 12-character "/Compressed/" prefix, leaving the bare file name that
    // parser.name() is matched against.
    if (row.path.rfind("/Compressed/", 0) == 0) truth[row.path.substr(12)] = row.sha256;
  }
  MftRecordParser parser(v, nullptr);
  int checked = 0;
  for (std::size_t at = 0; at + v.mftRecordBytes <= mft.size(); at += v.mftRecordBytes) {
    ScanEntry entry;
    const auto raw = std::span<const std::uint8_t>(mft).subspan(at, v.mftRecordBytes);
    // Cluster 0 is passed because only the name, size and attributes are used here.
    if (parser.parseMftRecord(raw, entry, 0, false, nullptr) != 1) continue;
    const auto sha = truth.find(platform::utf16ToUtf8(parser.name()));
    if (sha == truth.end()) continue;
    EXPECT_EQ(ntfsAttributes(entry) & ntfsAttributeCompressed, ntfsAttributeCompressed);
    std::vector<std::uint8_t> record(raw.begin(), raw.end());
    ASSERT_EQ(applyFixups(record), FixupResult::applied);
    const auto data = findAttribute(record, attributeData);
    ASSERT_TRUE(data && !data->resident);
    CompressedData compressed(v, *data);
    ASSERT_TRUE(compressed.valid());
    // A compression unit is 16 clusters; with 4096-byte clusters that is 65,536 bytes.
    EXPECT_EQ(compressed.unitBytes(), 16u * v.bytesPerCluster);
    std::vector<std::uint8_t> content(static_cast<std::size_t>(entry.size.get()));
    ASSERT_EQ(compressed.read(0, content), content.size());
    EXPECT_EQ(sha256Hex(std::as_bytes(std::span(content))), sha->second) << sha->first;
    // A range that straddles two units reads the same bytes.
    if (content.size() > 70000) {
      std::vector<std::uint8_t> range(9000);
      ASSERT_EQ(compressed.read(61000, range), range.size());
      EXPECT_TRUE(std::equal(range.begin(), range.end(), content.begin() + 61000));
    }
    ++checked;
  }
  // Exactly three compressed files must be found and checked.
  EXPECT_EQ(checked, 3);
}

TEST_F(NtfsFixtureTest, TheBackupBootSectorGivesTheVolumeStartAndThePrimaryNoUnderflow) {
  // The image as a plain range of sectors, as the partition search reads it.
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(fixtureImage("ntfs"))}, .kind = FsKind::none, .load = MountLoad::kindOnly, .showErrors = true}).mounted);
  std::vector<std::uint8_t> sector(512);
  const auto bytes = std::as_writable_bytes(std::span<std::uint8_t>(sector));
  // The total-sector field at offset 40 also gives the sector where the backup copy is read.
  const std::uint64_t backup = loadLittleEndian<std::uint64_t>(testDisk().volume.bootSector.data() + 40);
  ASSERT_EQ(testDisk().source.readSectors(backup, bytes, 1), ReadOutcome::read);
  // Preset to 99 so that a written start of 0 can be told apart from no write.
  std::uint64_t start = 99;
  EXPECT_TRUE(isNtfsBackupBootSector(testDisk().volume, backup, sector, start));
  EXPECT_EQ(start, 0u);
  ASSERT_EQ(testDisk().source.readSectors(0, bytes, 1), ReadOutcome::read);
  // Taking sector 0 as a backup would put the volume start at 0 minus the total, so it must be
  // refused.
  EXPECT_FALSE(isNtfsBackupBootSector(testDisk().volume, 0, sector, start)) << "its total lies beyond sector 0";
}

// An NTFS boot sector of `total` sectors.
std::vector<std::uint8_t> ntfsBootSector(std::uint64_t total) {
  auto boot = test::ntfsBootSectorAndNext(total);
  // The builder returns the boot sector plus the sector after it; only the first 512 bytes are
  // kept.
  boot.resize(512);
  return boot;
}

TEST(NtfsBackupBootSector, ASectorFollowedByBootLoaderTextIsAPrimary) {
  SparseDisk disk(4096);
  const auto boot = ntfsBootSector(1000);
  // The same 1000-sector boot sector sits at 1500 and at 2500. Since 1500 + 1000 = 2500, the copy
  // at 2500 reads as the backup of a volume starting at 1500.
  disk.put(1500, boot);
  std::vector<std::uint8_t> loader(512, 0);
  test::putBootLoaderName(loader);
  // Boot-loader text in the next sector marks 1500 as a primary, so it is refused as a backup.
  disk.put(1501, loader);
  disk.put(2500, boot);
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.diskIndex = 0}, .kind = FsKind::none, .load = MountLoad::kindOnly}).mounted);
  std::uint64_t start = 0;
  EXPECT_FALSE(isNtfsBackupBootSector(testDisk().volume, 1500, boot, start));
  EXPECT_TRUE(isNtfsBackupBootSector(testDisk().volume, 2500, boot, start));
  EXPECT_EQ(start, 1500u);
  auto wrongSize = boot;
  // The bytes-per-sector field at 11 is set to 1024 and must no longer match the 512-byte sectors,
  // so the copy is refused.
  storeLittleEndian<std::uint16_t>(wrongSize.data() + 11, 1024);
  EXPECT_FALSE(isNtfsBackupBootSector(testDisk().volume, 2500, wrongSize, start));
  testDisk().source.closeSource();
}

class ProbeNtfsByMftTest : public NtfsFixtureTest {
 protected:
  static constexpr std::uint64_t mftCluster = 0xC0000;
  static constexpr std::uint64_t clusters = 0x100000;  // a 4 GiB volume
  // The disk holds the volume's 0x100000 × 8 = 8,388,608 sectors plus 100 more.
  SparseDisk disk{clusters * 8 + 100};
  void putWindowsMft() {
    // Places the MFT's first records at sector mftCluster × 8. The mirror is at the middle
    // cluster, and the bitmap has clusters / 8 bytes, one bit per cluster.
    disk.put(mftCluster * 8, mftFirstRecords({.mftCluster = mftCluster, .mirrorCluster = clusters / 2,
                                              .clusterBytes = 4096, .bitmapBytes = clusters / 8}));
  }
};

TEST_F(ProbeNtfsByMftTest, AVolumeWithoutBootSectorMountsFromItsMft) {
  putWindowsMft();
  // No boot sector is written, so the mount must find the MFT and derive the geometry from it.
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.diskIndex = 0}}).mounted);
  const MountedVolume& v = testDisk().volume;
  EXPECT_EQ(v.fsKind, FsKind::ntfs);
  EXPECT_EQ(v.mftCluster, mftCluster);
  EXPECT_EQ(v.mftMirrCluster, clusters / 2);
  EXPECT_EQ(v.bytesPerCluster, 4096u);
  // The size is 0x100000 clusters × 8 sectors, the same extent the bitmap covers.
  EXPECT_EQ(v.volumeSectors, clusters * 8);
  EXPECT_FALSE(v.mftRunList.empty()) << "the MFT's runs come from the record the search met";
}

TEST_F(ProbeNtfsByMftTest, TheSizeComesFromTheBitmapOrAHintJustBelowIt) {
  putWindowsMft();
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.diskIndex = 0}, .kind = FsKind::none, .load = MountLoad::kindOnly}).mounted);
  std::vector<std::uint8_t> boot(512);
  const std::uint64_t covered = clusters * 8;
  const std::uint64_t pastMft = mftCluster * 8 + 10'000;
  struct Case {
    std::uint64_t hint;
    std::uint64_t lastSector;
    std::uint64_t total;
  };
  // Cases, in order: no hint gives the bitmap's size. A hint 10 sectors below is taken. A hint
  // 1000 below or 5 above falls back to the bitmap. A last sector past the MFT caps the total.
  for (const Case c : {Case{0, noSector, covered}, Case{covered - 10, noSector, covered - 10},
                       Case{covered - 1000, noSector, covered}, Case{covered + 5, noSector, covered},
                       Case{0, pastMft, pastMft}}) {
    ASSERT_EQ(probeNtfsByMft(testDisk().volume, 0, c.hint, c.lastSector, boot), 1);
    EXPECT_EQ(loadLittleEndian<std::uint64_t>(boot.data() + 40), c.total) << c.hint << " " << c.lastSector;
    EXPECT_EQ(boot[64], 0xF6);
    // Offset 48 of the rebuilt sector must hold the MFT cluster the records were found at.
    EXPECT_EQ(loadLittleEndian<std::uint64_t>(boot.data() + 48), mftCluster);
  }
  EXPECT_EQ(probeNtfsByMft(testDisk().volume, 8, 0, noSector, boot), 0) << "that MFT places its volume at 0";
  // A last sector before the MFT's first sector leaves no room for the records, so the probe
  // returns 0.
  EXPECT_EQ(probeNtfsByMft(testDisk().volume, 0, 0, mftCluster * 8 - 1, boot), 0) << "a volume cut before its MFT";
}

}  // namespace
}  // namespace orvicel::test
