// The readers' table: a kind the mount opens finds its reader, and one whose
// reader is missing ends the program instead of being mounted by none.
#include "disk/file_system_opener.h"

#include <gtest/gtest.h>

#include <array>

namespace orvicel {
namespace {

class Fat32Only final : public FileSystemOpener {
 public:
  bool reads(FsKind kind) const override { return kind == FsKind::fat32; }
  FsKind recognise(std::span<const std::uint8_t>) const override { return FsKind::none; }
  bool geometryHolds(std::span<const std::uint8_t>, FsKind) const override { return false; }
  std::vector<BootCopy> backupBootSectors(std::uint64_t) const override { return {}; }
  OpenOutcome open(VolumeOpening&) override { return OpenOutcome::notThisFileSystem; }
  std::uint32_t defaultSectorsPerCluster(std::uint64_t, FsKind, std::uint32_t) const override { return 1; }
  OpenOutcome locateWithoutBootSector(VolumeOpening&) override { return OpenOutcome::notThisFileSystem; }
  std::vector<BootRecordCopy> bootRecordCopies(DiskSectors&, std::uint64_t, std::uint64_t, FsKind) const override {
    return {};
  }
  bool buildBootSector(const MountedVolume&, std::uint64_t, std::uint64_t, std::uint64_t,
                       std::span<std::uint8_t>) override {
    return false;
  }
};

class OneReaderTable : public ::testing::Test {
 protected:
  OneReaderTable() : installed_(setFileSystemOpeners(readers_)) {}
  ~OneReaderTable() override { setFileSystemOpeners(installed_); }

  Fat32Only fat32_;
  std::array<FileSystemOpener*, 1> readers_{&fat32_};
  std::span<FileSystemOpener* const> installed_;
};

TEST_F(OneReaderTable, AKindFindsItsReaderAndTheKindsWithoutAFileSystemFindNone) {
  EXPECT_EQ(openerFor(FsKind::fat32), &fat32_);
  for (const FsKind kind : {FsKind::none, FsKind::unrecognised, FsKind::detect}) EXPECT_EQ(openerFor(kind), nullptr);
}

TEST_F(OneReaderTable, AKindWithoutItsReaderEndsTheProgram) {
  EXPECT_DEATH(openerFor(FsKind::ntfs), "no reader of a file-system kind");
  EXPECT_DEATH(openerFor(static_cast<FsKind>(8)), "no reader of a file-system kind") << "a kind added later";
}

}  // namespace
}  // namespace orvicel
