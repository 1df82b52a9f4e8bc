// The deep scan gets its inspector from the volume's file system alone:
// each file system with a deep scan makes its own, a plain cluster space
// none, and a file system the scan has never heard of (a fake) none.
#include "scan/deep/free_space_inspectors.h"

#include <gtest/gtest.h>

#include "disk/source_with_volume.h"
#include "tests/support/listing_file_systems.h"
#include "filesystems/exfat/exfat_free_space_inspector.h"
#include "filesystems/fat/fat_free_space_inspector.h"
#include "filesystems/ntfs/ntfs_free_space_inspector.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

enum class Made { none, fat, exfat, ntfs, other };

Made madeBy(const FileSystem& fileSystem) {
  SourceWithVolume opened;
  opened.volume.bytesPerCluster = 4096;
  Exploration exploration;
  NoContentChecks checks;
  const auto inspector = makeFreeSpaceInspector(fileSystem, opened.volume, exploration, checks);
  if (dynamic_cast<FatFreeSpaceInspector*>(inspector.get()) != nullptr) return Made::fat;
  if (dynamic_cast<ExfatFreeSpaceInspector*>(inspector.get()) != nullptr) return Made::exfat;
  if (dynamic_cast<NtfsFreeSpaceInspector*>(inspector.get()) != nullptr) return Made::ntfs;
  return inspector ? Made::other : Made::none;
}

TEST(FreeSpaceInspectors, EachFileSystemMakesItsOwnAndAPlainClusterSpaceNone) {
  const struct {
    FsKind kind;
    Made made;
  } cases[] = {
      {FsKind::fat12, Made::fat},  {FsKind::fat16, Made::fat},        {FsKind::fat32, Made::fat},
      {FsKind::exfat, Made::exfat}, {FsKind::ntfs, Made::ntfs},       {FsKind::none, Made::none},
      {FsKind::unrecognised, Made::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(madeBy(test::fileSystemOfKind(c.kind)), c.made) << static_cast<int>(c.kind);
  }
}

TEST(FreeSpaceInspectors, AFileSystemThatAsksForNoneGetsNone) {
  EXPECT_EQ(madeBy(FakeFileSystem{}), Made::none);
}

}  // namespace
}  // namespace orvicel::test
