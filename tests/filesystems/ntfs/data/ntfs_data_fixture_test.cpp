// End to end: the NTFS volumes of the fixtures mounted as the program
// mounts them, every FILE record of their MFT parsed into an entry as the
// MFT pass makes it, and every file whose content the truth knows (existing
// or deleted; resident, fragmented, sparse and compressed) recovered into a
// folder, read into memory and read by ranges, each compared with the
// truth's SHA-256.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "disk/mounted_volume.h"
#include "filesystems/file_system/entry_to_memory.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/entry_times.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/mft_reader.h"
#include "filesystems/ntfs/record_parser.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "tests/disk/fake_device.h"
#include "tests/disk/truth_facts.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/sha256.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::test {
namespace {

constexpr std::uint64_t rootRecord = 5;
constexpr int maxDepth = 64;

struct FixtureVolume {
  std::string image;      // fixture name
  std::string partition;  // "p2" on a disk image, else empty

  friend void PrintTo(const FixtureVolume& volume, std::ostream* out) { *out << volume.image << ' ' << volume.partition; }
};

// ntfs.img, the NTFS partition of gpt-disk.img, and any further ntfs-*.img.
std::vector<FixtureVolume> fixtureVolumes() {
  std::vector<FixtureVolume> volumes{{"ntfs", ""}, {"gpt-disk", "p2"}};
  for (const auto& file : std::filesystem::directory_iterator(sourcePath("tests/fixtures"))) {
    const std::string name = file.path().filename().string();
    if (name.starts_with("ntfs-") && name.ends_with(".img.xz")) volumes.push_back({name.substr(0, name.size() - 7), ""});
  }
  return volumes;
}

struct Listed {
  ScanEntry entry;
  std::string name;
  bool folder = false;
};

// The sector that holds the start of MFT record `number`.
std::uint64_t recordSector(const MountedVolume& v, std::uint64_t number) {
  const std::uint64_t offset = number * v.mftRecordBytes;
  const std::uint64_t sectorBytes = v.bytesPerCluster / v.sectorsPerCluster;
  const RunMapping mapping = mapVcnToLcn(v.mftRunList, offset / v.bytesPerCluster);
  return mapping.lcn * v.sectorsPerCluster + offset % v.bytesPerCluster / sectorBytes;
}

// Every record of the MFT as the MFT pass lists it, by its path from the
// root. Empty files, which the pass leaves out, are kept too.
std::map<std::string, ScanEntry> listMft() {
  const MountedVolume& v = testDisk().volume;
  const std::uint64_t clusters = countDataRunClusters(v.mftRunList);
  std::vector<std::uint8_t> mft(static_cast<std::size_t>(clusters * v.bytesPerCluster));
  EXPECT_EQ(readRunClusters(v, v.mftRunList, 0, mft, clusters).result, ReadOutcome::read);
  MftRecordParser parser(v, nullptr);
  std::map<std::uint64_t, Listed> byRecord;
  for (std::uint64_t n = 0; (n + 1) * v.mftRecordBytes <= mft.size(); ++n) {
    const auto record = std::span<const std::uint8_t>(mft).subspan(static_cast<std::size_t>(n * v.mftRecordBytes));
    const std::uint64_t cluster = mapVcnToLcn(v.mftRunList, n * v.mftRecordBytes / v.bytesPerCluster).lcn;
    ScanEntry entry;
    const bool accepted = parser.parseMftRecord(record, entry, cluster, false, nullptr) == 1;
    const bool folder = (ntfsAttributes(entry) & ntfsAttributeFolder) != 0;
    if (!accepted && (folder || parser.name().empty() || entry.size.get() != 0)) continue;
    entry.sector.set(recordSector(v, n));
    byRecord[n] = {entry, platform::utf16ToUtf8(parser.name()), folder};
  }
  std::map<std::string, ScanEntry> byPath;
  for (const auto& [number, listed] : byRecord) {
    std::string path = "/" + listed.name;
    std::uint64_t parent = ntfsParentRecord(listed.entry);
    for (int depth = 0; parent != rootRecord && depth < maxDepth; ++depth) {
      const auto up = byRecord.find(parent);
      if (up == byRecord.end()) break;
      path = "/" + up->second.name + path;
      parent = ntfsParentRecord(up->second.entry);
    }
    if (parent == rootRecord && !listed.folder) byPath[path] = listed.entry;
  }
  return byPath;
}

std::string sha256Of(const std::vector<std::byte>& bytes) { return sha256Hex(bytes); }

class NtfsDataFixtures : public ::testing::TestWithParam<FixtureVolume> {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  static bool mount(const FixtureVolume& volume) {
    std::uint64_t start = 0;
    std::uint64_t sectors = noSector;
    if (!volume.partition.empty()) {
      for (const PartitionRow& row : partitionRows(volume.image)) {
        if ("p" + std::to_string(row.index) != volume.partition) continue;
        start = row.startSector;
        sectors = row.sectorCount;
      }
    }
    return mountVolume(testDisk().volume, {.where = {.startSector = start, .sectorCount = sectors, .imagePath = toUtf16(fixtureImage(volume.image))}}).mounted;
  }

  RecordingEvents diskEvents;
  ScopedEvents scopedDiskEvents{diskEvents};
  RecordingSavingEvents events;
  TestSaving saving;
  RecoveryRun recovery{events};  // a fresh run for every test

};

TEST_P(NtfsDataFixtures, EveryFileTheTruthKnowsIsRecoveredByteExact) {
  const FixtureVolume& volume = GetParam();
  ASSERT_TRUE(mount(volume));
  ASSERT_EQ(testDisk().volume.fsKind, FsKind::ntfs);
  const auto listed = listMft();
  const std::vector<TruthRow> rows = truthRows(volume.image, volume.partition.empty() ? "" : volume.partition + ":");
  const ScratchFolder scratch("ntfsdata-" + volume.image);
  int checked = 0;
  for (const TruthRow& truth : rows) {
    if (!truth.hasContent()) continue;
    SCOPED_TRACE(truth.path);
    const auto found = listed.find(truth.path);
    ASSERT_NE(found, listed.end());
    ScanEntry entry = found->second;
    ASSERT_EQ(entry.size.get(), truth.size);

    const auto output = scratch / (std::to_string(++checked) + ".bin");
    const SaveOutcome saved = saveNtfsFile(testDisk().volume, saving.context(), RecoveryOutput{recovery, toUtf16(output)}, entry, nullptr);
    EXPECT_EQ(saved.end, SaveEnd::complete);
    EXPECT_EQ(saved.unreadableBytes, 0u);
    EXPECT_EQ(sha256OfFile(output.string()), truth.sha256);
    auto recovered = platform::File::open(toUtf16(output), platform::FileOpenMode::readExisting);
    ASSERT_TRUE(recovered.ok());
    EXPECT_EQ(recovered.value().times().value().lastWrite, ntfsEntryTime(entry));

    std::vector<std::byte> memory;
    EXPECT_TRUE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), entry, memory, wholeFile));
    EXPECT_EQ(sha256Of(memory), truth.sha256);

    // Pieces of an odd length that start inside clusters and units.
    std::vector<std::byte> pieces;
    std::vector<std::byte> piece(7777);
    for (std::uint64_t offset = 0; offset < truth.size; offset += piece.size()) {
      const std::size_t got = fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, entry, offset, piece);
      ASSERT_EQ(got, std::min<std::uint64_t>(piece.size(), truth.size - offset)) << offset;
      pieces.insert(pieces.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    }
    EXPECT_EQ(sha256Of(pieces), truth.sha256);

    // The record found again by its number when the entry has no sector.
    ScanEntry byNumber = entry;
    byNumber.sector.set(0);
    EXPECT_EQ(sha256Of(readNtfsFileToMemory(testDisk().volume, byNumber, 0, truth.size, {})), truth.sha256);
  }
  EXPECT_GE(checked, 20) << "each volume holds at least 20 files of known content";
}

INSTANTIATE_TEST_SUITE_P(Volumes, NtfsDataFixtures, ::testing::ValuesIn(fixtureVolumes()),
                         [](const auto& test) {
                           std::string name = test.param.image + test.param.partition;
                           std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                           return name;
                         });

}  // namespace
}  // namespace orvicel::test
