// The content checkers' seam as the FAT reader uses it for deleted files:
// without checkers a deleted file is "likely overwritten"; a checker that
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
#include "filesystems/listing/listing_context.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/fat/fat_volume_walk.h"

namespace orvicel::test {
namespace {

int accept(std::uint32_t, ScanEntry&, std::span<std::byte>) { return 1; }
int reject(std::uint32_t, ScanEntry&, std::span<std::byte>) { return 0; }

class FixedChecker final : public EntryChecks {
 public:
  explicit FixedChecker(TypeChecker checker) : checker_(checker) {}
  TypeChecker selectTypeChecker(const ScanEntry&, std::u16string_view) override { return checker_; }

 private:
  TypeChecker checker_;
};

struct CheckCase {
  const char* label;
  const char* fixture;
  TypeChecker checker;  // null: no checks installed
  std::uint8_t kind;
  std::uint8_t status;
};

class FatEntryChecksTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  void SetUp() override {
    resetDiskState();
    setExplorerListing(true);
  }
  void TearDown() override {
    setEntryChecks(nullptr);
    setExplorerListing(false);
    resetDiskState();
  }
};

TEST_P(FatEntryChecksTest, DeletedFileIsJudgedByItsChecker) {
  const CheckCase c = GetParam();
  FixedChecker checks(c.checker);
  if (c.checker != nullptr) setEntryChecks(&checks);
  ASSERT_EQ(mountFixture(c.fixture), 1);
  const auto listed = walkMountedVolume();
  const auto file = std::find_if(listed.begin(), listed.end(),
                                 [](const WalkedEntry& e) { return e.path == "/deleted in root.bin"; });
  ASSERT_NE(file, listed.end());
  EXPECT_EQ(file->record.deleted, 1);
  EXPECT_EQ(file->record.kind, c.kind);
  EXPECT_EQ(file->record.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Checkers, FatEntryChecksTest,
    ::testing::Values(CheckCase{"fat16_without_checkers", "fat16", nullptr, entryKindLikelyOverwritten, 110},
                      CheckCase{"fat16_accepted", "fat16", accept, entryKindNormal, 100},
                      CheckCase{"fat16_rejected", "fat16", reject, entryKindOverwritten, 110},
                      CheckCase{"fat12_accepted", "fat12", accept, entryKindNormal, 100},
                      // FAT32 start clusters go to the start-cluster rebuild,
                      // which without checkers keeps the cluster found.
                      CheckCase{"fat32_without_checkers", "fat32", nullptr, entryKindLikelyOverwritten, 110}),
    [](const auto& p) { return std::string(p.param.label); });

// Counts the start-cluster rebuilds and takes every start it is asked about.
class CountingRebuild final : public EntryChecks {
 public:
  void reconstructFat32FileStart(ScanEntry& entry, std::span<std::byte>, std::u16string_view) override {
    ++fileRebuilds;
    entry.kind = entryKindNormal;
  }
  int fileRebuilds = 0;
};

// The record of "deleted in root.bin" in the FAT32 fixture's root, listed in `mode`.
ScanEntry deletedRootFileListedIn(FatListMode mode) {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = fatFindFirst(testDisk().volume, nullptr, testDisk().volume.rootCluster, record, mode, index, size, arrayBytes, noDisplayFilter, {});
  EXPECT_NE(handle, nullptr);
  if (!handle) return {};
  ScanEntry found;
  do {
    if (handle->currentLongName() == u"deleted in root.bin") found = record;
  } while (fatFindNext(*handle, record, mode, index) == 1);
  fatCloseDir(std::move(handle));
  return found;
}

class FatPathWalkTest : public FatEntryChecksTest {};

TEST_F(FatPathWalkTest, LeavesDeletedFat32FilesUnjudged) {
  CountingRebuild checks;
  setEntryChecks(&checks);
  ASSERT_EQ(mountFixture("fat32"), 1);

  const ScanEntry walked = deletedRootFileListedIn(fatModePathWalk);
  EXPECT_EQ(checks.fileRebuilds, 0);
  EXPECT_EQ(walked.deleted, 1);
  EXPECT_EQ(walked.status, entryStatusNotComputable);

  const ScanEntry listed = deletedRootFileListedIn(fatModeFullChecks);
  EXPECT_GT(checks.fileRebuilds, 0);
  EXPECT_EQ(listed.deleted, 1);
  EXPECT_NE(listed.status, entryStatusNotComputable);
}

}  // namespace
}  // namespace orvicel::test
