// Where the automatic backup may go: never onto the disk being repaired
// (for an image, never the image itself; for a physical disk, no volume of
// it, nor a place the system cannot name), and never over an existing file.
#include <gtest/gtest.h>

#include <fstream>

#include "partition_repair/repair_access.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// D: lies on disk 1, E: on disk 2, X: on disks the system does not name.
class TwoDiskMachine final : public StorageQueries {
 public:
  // Each path comes back as given, so the store's checks see the test's own paths and no real
  // drive is consulted.
  std::optional<std::u16string> absolutePath(std::u16string_view path) override { return std::u16string(path); }
  std::optional<std::u16string> dosDeviceTarget(char16_t) override { return std::nullopt; }
  // The mount point is the first three characters, so "D:\backups\disk1.ovb" lies on "D:\".
  std::optional<std::u16string> volumeMountPoint(std::u16string_view path) override {
    return std::u16string(path.substr(0, 3));
  }
  // The volume name carries the drive letter in braces: "D:\" gives "\\?\Volume{D}\", which
  // volumeDiskNumbers below matches by that brace text.
  std::optional<std::u16string> volumeGuidPath(std::u16string_view mountPoint) override {
    return u"\\\\?\\Volume{" + std::u16string(mountPoint.substr(0, 1)) + u"}\\";
  }
  // {D} maps to disk 1 and {E} to disk 2; any other volume, such as X's, gets no disk numbers, and
  // the store must then count it as possibly the repaired disk.
  std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view volume) override {
    if (volume.find(u"{D}") != std::u16string_view::npos) return std::vector<std::uint32_t>{1};
    if (volume.find(u"{E}") != std::u16string_view::npos) return std::vector<std::uint32_t>{2};
    return std::nullopt;
  }
  bool isRemoteRoot(std::u16string_view) override { return false; }
};

// The place names no image and disk number 1, so only the path on E:, whose volume lies on disk 2,
// counts as off the changed disk.
TEST(FileBackupStore, APhysicalDisksBackupLiesOnAnotherDiskOnly) {
  TwoDiskMachine machine;
  const RepairedDiskPlace diskOne{std::nullopt, 1};
  EXPECT_TRUE(FileBackupStore(u"D:\\backups\\disk1.ovb", diskOne, machine).onChangedDisk());
  EXPECT_FALSE(FileBackupStore(u"E:\\backups\\disk1.ovb", diskOne, machine).onChangedDisk());
  EXPECT_TRUE(FileBackupStore(u"X:\\backups\\disk1.ovb", diskOne, machine).onChangedDisk());
  // Neither an image nor a disk named: nowhere is safe.
  EXPECT_TRUE(FileBackupStore(u"E:\\backups\\disk1.ovb", {}, machine).onChangedDisk());
}

// The image path itself and the same file reached through a "." step both count as the changed
// disk; a sibling file in the same folder does not.
TEST(FileBackupStore, AnImagesBackupIsNeverTheImage) {
  const test::ScratchFolder scratch("backup-store-image");
  const std::u16string image = test::toUtf16(scratch / "disk.img");
  ASSERT_TRUE(test::writeFileBytes(scratch / "disk.img", std::vector<std::uint8_t>(4096, 7)));
  TwoDiskMachine machine;
  const RepairedDiskPlace place{image, std::nullopt};
  EXPECT_TRUE(FileBackupStore(image, place, machine).onChangedDisk());
  EXPECT_TRUE(FileBackupStore(test::toUtf16(scratch.path() / "." / "disk.img"), place, machine).onChangedDisk());
  EXPECT_FALSE(FileBackupStore(test::toUtf16(scratch / "disk.ovb"), place, machine).onChangedDisk());
}

// Saving needs a path where nothing exists yet: an existing file makes save fail and keeps its
// three bytes untouched.
TEST(FileBackupStore, SavesANewFileAndReplacesNone) {
  const test::ScratchFolder scratch("backup-store-save");
  TwoDiskMachine machine;
  const RepairedDiskPlace place{test::toUtf16(scratch / "disk.img"), std::nullopt};
  const std::vector<std::uint8_t> bytes(300, 0x42);
  FileBackupStore fresh(test::toUtf16(scratch / "new.ovb"), place, machine);
  ASSERT_TRUE(fresh.save(bytes));
  EXPECT_EQ(test::readFileBytes(scratch / "new.ovb"), bytes);

  ASSERT_TRUE(test::writeFileBytes(scratch / "taken.ovb", {1, 2, 3}));
  FileBackupStore taken(test::toUtf16(scratch / "taken.ovb"), place, machine);
  EXPECT_FALSE(taken.save(bytes));
  EXPECT_EQ(test::readFileBytes(scratch / "taken.ovb"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(ReadBackupFile, ReadsNoFileLargerThanAnyBackup) {
  const test::ScratchFolder scratch("backup-file-read");
  ASSERT_TRUE(test::writeFileBytes(scratch / "small.ovb", std::vector<std::uint8_t>(500, 1)));
  EXPECT_EQ(readBackupFile(test::toUtf16(scratch / "small.ovb"))->size(), 500u);
  {
    // Seeking to 64 << 20 (67108864) and writing one byte makes a file of 67108865 bytes, too
    // large for readBackupFile, which then returns an empty optional, as it does for a missing
    // file.
    std::ofstream huge(scratch / "huge.ovb", std::ios::binary);
    huge.seekp(64 << 20);
    huge.put('\0');
  }
  EXPECT_FALSE(readBackupFile(test::toUtf16(scratch / "huge.ovb")));
  EXPECT_FALSE(readBackupFile(test::toUtf16(scratch / "missing.ovb")));
}

}  // namespace
}  // namespace orvicel
