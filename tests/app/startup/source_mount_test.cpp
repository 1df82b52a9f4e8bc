// The chosen source mounted for exploring, on fixture images: a recognised
// volume as itself, one whose boot sector was wiped by the kinds tried in
// turn.
#include "app/startup/source_mount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "app/startup/program_wiring.h"
#include "disk/drive_settings.h"
#include "disk/source_with_volume.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using test::fixtureImage;
using test::toUtf16;

VolumeTarget imageVolume(const std::filesystem::path& image, std::uint64_t start, std::uint64_t sectors) {
  VolumeTarget target;
  target.imagePath = toUtf16(image);
  target.startSector = start;
  target.sectorCount = sectors;
  return target;
}

// A copy of the image with the given sectors zeroed (its first by default).
std::filesystem::path withWipedBootSector(const test::ScratchFolder& folder, const char* fixture,
                                          std::initializer_list<std::uint64_t> wiped = {0}) {
  const std::filesystem::path copy = folder / "wiped.img";
  std::filesystem::copy_file(fixtureImage(fixture), copy);
  std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
  const std::vector<char> zeros(512, 0);
  for (const std::uint64_t sector : wiped) {
    file.seekp(static_cast<std::streamoff>(sector * 512));
    file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  return copy;
}

class SourceMount : public testing::Test {
 protected:
  ProgramWiring wiring_;
  SourceWithVolume opened_;
};

TEST_F(SourceMount, ARecognisedPartitionMountsAsItself) {
  EXPECT_EQ(mountForExploring(opened_.volume, imageVolume(fixtureImage("mbr-disk"), 12288, 4096), false),
            FsKind::fat12);
  EXPECT_NE(opened_.source.sourceState(), SourceState::none) << "the source stays open for the exploration";
}

TEST_F(SourceMount, AWholeImageMountsAsItIs) {
  EXPECT_TRUE(mountForExploring(opened_.volume, imageVolume(fixtureImage("mbr-disk"), 0, 24576), true).has_value());
}

TEST_F(SourceMount, AVolumeWithoutItsBootSectorIsPlacedByTheKindsTried) {
  const test::ScratchFolder folder("source-mount");
  const std::filesystem::path wiped = withWipedBootSector(folder, "fat16");
  const std::uint64_t sectors = std::filesystem::file_size(wiped) / 512;

  const std::optional<FsKind> kind = mountForExploring(opened_.volume, imageVolume(wiped, 0, sectors), false);

  EXPECT_EQ(kind, FsKind::fat16);
}

// The user's drive settings: "previously was another system", of this kind
// and cluster size.
DriveSettings userNamed(std::uint8_t fileSystemIndex, std::uint8_t clusterSizeIndex) {
  DriveSettings settings;
  settings.overrideFileSystem = 1;
  settings.fileSystemIndex = fileSystemIndex;
  settings.clusterSizeIndex = clusterSizeIndex;
  return settings;
}

TEST_F(SourceMount, AFat32WithoutBootSectorsMountsAsTheKindAndClusterSizeTheUserNames) {
  VolumeTarget intact = imageVolume(fixtureImage("fat32"), 0, 0);
  ASSERT_EQ(mountForExploring(opened_.volume, intact, false), FsKind::fat32);
  const std::uint64_t firstDataSector = opened_.volume.firstDataSector;
  const test::ScratchFolder folder("source-mount-named");
  // The boot sector and its backups: nothing tells the volume's kind.
  const std::filesystem::path wiped = withWipedBootSector(folder, "fat32", {0, 2, 6, 12});
  DriveSettings settings = userNamed(1, 1);  // FAT32, 512-byte clusters
  setCurrentDriveSettings(opened_.volume, &settings);

  EXPECT_EQ(mountForExploring(opened_.volume, imageVolume(wiped, 0, 0), false), FsKind::fat32);
  EXPECT_EQ(opened_.volume.sectorsPerCluster, 1U);
  EXPECT_EQ(opened_.volume.firstDataSector, firstDataSector) << "its structures placed as its boot sector placed them";
  EXPECT_EQ(settings.damaged, 0) << "found: not damaged";
  setCurrentDriveSettings(opened_.volume, nullptr);
}

TEST_F(SourceMount, AKindTheUserNamesIsPlacedInsteadOfTheKindsTried) {
  const test::ScratchFolder folder("source-mount-other");
  const std::filesystem::path wiped = withWipedBootSector(folder, "fat16");
  const std::uint64_t sectors = std::filesystem::file_size(wiped) / 512;
  DriveSettings settings = userNamed(1, 4);  // FAT32, 4 KiB clusters: not what the volume is
  setCurrentDriveSettings(opened_.volume, &settings);

  const std::optional<FsKind> kind = mountForExploring(opened_.volume, imageVolume(wiped, 0, sectors), false);

  EXPECT_NE(kind, FsKind::fat16) << "the FAT16 the kinds tried would find is not what the user named";
  EXPECT_EQ(settings.damaged, 1) << "the named kind was not found: a raw cluster space, marked damaged";
  setCurrentDriveSettings(opened_.volume, nullptr);
}

TEST_F(SourceMount, AFileThatIsNoImageMountsNothing) {
  const test::ScratchFolder folder("source-mount-missing");
  EXPECT_EQ(mountForExploring(opened_.volume, imageVolume(folder / "missing.img", 0, 0), false), std::nullopt);
}

}  // namespace
}  // namespace orvicel
