// The readers' table: a kind the mount opens finds its reader, and one whose
// reader is missing ends the program instead of being mounted by none.
#include "disk/file_system_opener.h"

#include <gtest/gtest.h>

#include <array>

#include "disk/mounted_volume.h"
#include "tests/support/reader_table.h"
#include "tests/support/stub_opener.h"

namespace orvicel {
namespace {

class Fat32Only final : public test::StubOpener {
 public:
  bool reads(FsKind kind) const override { return kind == FsKind::fat32; }
};

class OneReaderTable : public ::testing::Test {
 protected:
  Fat32Only fat32_;
  std::array<FileSystemOpener*, 1> readers_{&fat32_};
  test::ReaderTable installed_{readers_};
};

TEST_F(OneReaderTable, AKindFindsItsReaderAndTheKindsWithoutAFileSystemFindNone) {
  EXPECT_EQ(openerFor(FsKind::fat32), &fat32_);
  for (const FsKind kind : {FsKind::none, FsKind::unrecognised, FsKind::detect}) EXPECT_EQ(openerFor(kind), nullptr);
}

TEST_F(OneReaderTable, AKindWithoutItsReaderEndsTheProgram) {
  EXPECT_DEATH(openerFor(FsKind::ntfs), "no reader of a file-system kind");
  EXPECT_DEATH(openerFor(static_cast<FsKind>(8)), "no reader of a file-system kind") << "a kind added later";
}

// The mount's last step: a volume carries the file system whose reader
// reads its kind, and one that no reader reads is a plain cluster space.
TEST_F(OneReaderTable, AVolumeIsBoundToTheFileSystemOfItsKind) {
  const FileSystemTable table = fileSystemTable();
  struct Case {
    FsKind kind;
    const VolumeFileSystem* bound;
  };
  for (const Case& c : {Case{FsKind::fat32, table.fileSystems[0]}, Case{FsKind::none, table.plainClusterSpace},
                        Case{FsKind::unrecognised, table.plainClusterSpace}}) {
    MountedVolume volume;
    volume.fsKind = c.kind;
    bindFileSystem(volume);
    EXPECT_EQ(volume.fileSystem, c.bound) << static_cast<int>(c.kind);
    EXPECT_EQ(&boundFileSystem(volume), c.bound) << static_cast<int>(c.kind);
  }
}

TEST_F(OneReaderTable, AVolumeNoMountBoundIsAWiringError) {
  MountedVolume volume;
  volume.fsKind = FsKind::fat32;
  EXPECT_DEATH(boundFileSystem(volume), "no mount bound");
  volume.fsKind = FsKind::ntfs;
  EXPECT_DEATH(bindFileSystem(volume), "no reader of a file-system kind");
}

}  // namespace
}  // namespace orvicel
