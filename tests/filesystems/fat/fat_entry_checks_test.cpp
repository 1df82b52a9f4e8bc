// The content checks as the FAT reader uses them for deleted files: a file
// whose extension has no checker is "likely overwritten"; a checker that
// accepts its first cluster leaves it whole with a computed status, one
// that rejects it marks it overwritten. Path walks leave deleted FAT32
// files unjudged.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/test_disk.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/fat/fat_find.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/fat/fat_volume_walk.h"

namespace orvicel::test {
namespace {

enum class Verdict : std::uint8_t { noChecker, accept, reject };

// Gives every name a checker that answers `verdict` (or none).
class FixedChecker final : public EntryChecks {
 public:
  explicit FixedChecker(Verdict verdict) : verdict_(verdict) {}
  TypeChecker selectTypeChecker(std::u16string_view) const override {
    return verdict_ == Verdict::noChecker ? nullptr : reinterpret_cast<TypeChecker>(&verdict_);
  }
  bool runTypeChecker(MountedVolume&, std::uint32_t, ScanEntry&, std::span<std::byte>, TypeChecker) override {
    return verdict_ == Verdict::accept;
  }
  void reconstructFat32FileStart(MountedVolume&, ScanEntry& entry, std::span<std::byte>, std::u16string_view) override {
    entry.kind = entryKindLikelyOverwritten;
  }
  void reconstructFat32DirStart(MountedVolume&, ScanEntry&, std::span<std::byte>) override {}

 private:
  Verdict verdict_;
};

struct CheckCase {
  const char* label;
  const char* fixture;
  Verdict verdict;
  std::uint8_t kind;
  std::uint8_t status;
};

class FatEntryChecksTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }
};

TEST_P(FatEntryChecksTest, DeletedFileIsJudgedByItsChecker) {
  const CheckCase c = GetParam();
  FixedChecker checks(c.verdict);
  ASSERT_TRUE(mountFixture(c.fixture));
  const auto listed = walkMountedVolume(checks);
  const auto file = std::find_if(listed.begin(), listed.end(),
                                 [](const WalkedEntry& e) { return e.path == "/deleted in root.bin"; });
  ASSERT_NE(file, listed.end());
  EXPECT_EQ(file->record.deleted, 1);
  EXPECT_EQ(file->record.kind, c.kind);
  EXPECT_EQ(file->record.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Checkers, FatEntryChecksTest,
    ::testing::Values(CheckCase{"fat16_without_checker", "fat16", Verdict::noChecker, entryKindLikelyOverwritten, 110},
                      CheckCase{"fat16_accepted", "fat16", Verdict::accept, entryKindNormal, 100},
                      CheckCase{"fat16_rejected", "fat16", Verdict::reject, entryKindOverwritten, 110},
                      CheckCase{"fat12_accepted", "fat12", Verdict::accept, entryKindNormal, 100},
                      // FAT32 start clusters go to the start-cluster rebuild.
                      CheckCase{"fat32_rebuild_unconfirmed", "fat32", Verdict::noChecker, entryKindLikelyOverwritten, 110}),
    [](const auto& p) { return std::string(p.param.label); });

// Counts the start-cluster rebuilds and takes every start it is asked about.
class CountingRebuild final : public EntryChecks {
 public:
  TypeChecker selectTypeChecker(std::u16string_view) const override { return nullptr; }
  bool runTypeChecker(MountedVolume&, std::uint32_t, ScanEntry&, std::span<std::byte>, TypeChecker) override { return false; }
  void reconstructFat32DirStart(MountedVolume&, ScanEntry&, std::span<std::byte>) override {}
  void reconstructFat32FileStart(MountedVolume&, ScanEntry& entry, std::span<std::byte>, std::u16string_view) override {
    ++fileRebuilds;
    entry.kind = entryKindNormal;
  }
  int fileRebuilds = 0;
};

// The record of "deleted in root.bin" in the FAT32 fixture's root, listed in `mode`.
ScanEntry deletedRootFileListedIn(EntryChecks& checks, FatListMode mode) {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = fatFindFirst(testDisk().volume, checks, nullptr, testDisk().volume.rootCluster, record, mode, index, size, arrayBytes, noDisplayFilter, {});
  EXPECT_NE(handle, nullptr);
  if (!handle) return {};
  ScanEntry found;
  do {
    if (handle->currentLongName() == u"deleted in root.bin") found = record;
  } while (fatFindNext(*handle, record, mode, index) == FindNext::found);
  fatCloseDir(std::move(handle));
  return found;
}

class FatPathWalkTest : public FatEntryChecksTest {};

TEST_F(FatPathWalkTest, LeavesDeletedFat32FilesUnjudged) {
  CountingRebuild checks;
  ASSERT_TRUE(mountFixture("fat32"));

  const ScanEntry walked = deletedRootFileListedIn(checks, fatModePathWalk);
  EXPECT_EQ(checks.fileRebuilds, 0);
  EXPECT_EQ(walked.deleted, 1);
  EXPECT_EQ(walked.status, entryStatusNotComputable);

  const ScanEntry listed = deletedRootFileListedIn(checks, fatModeFullChecks);
  EXPECT_GT(checks.fileRebuilds, 0);
  EXPECT_EQ(listed.deleted, 1);
  EXPECT_NE(listed.status, entryStatusNotComputable);
}

}  // namespace
}  // namespace orvicel::test
