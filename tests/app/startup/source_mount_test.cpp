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
#include "app/startup/volume_deep_scan.h"
#include "disk/drive_settings.h"
#include "disk/source_with_volume.h"
#include "filesystems/store/scan_entry.h"
#include "tests/scan/deep/quiet_deep_scan_events.h"
#include "tests/support/no_content_checks.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using test::fixtureImage;
using test::toUtf16;

// Builds the target mountForExploring takes: an image file, given as UTF-16, read from a start
// sector for a number of sectors.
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
  // The copy is always named wiped.img, and copy_file with default options fails when that file
  // exists, so each test that wipes calls this once, in its own scratch folder.
  const std::filesystem::path copy = folder / "wiped.img";
  std::filesystem::copy_file(fixtureImage(fixture), copy);
  std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
  const std::vector<char> zeros(512, 0);
  for (const std::uint64_t sector : wiped) {
    // Sectors are taken as 512 bytes, so sector 6 is zeroed from byte 3072 to 3583; the rest of
    // the copy stays as the fixture had it.
    file.seekp(static_cast<std::streamoff>(sector * 512));
    file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  return copy;
}

// Google Test builds a fresh fixture for each test, so every test gets its own wiring and its own
// source and volume for the mounts to fill in.
class SourceMount : public testing::Test {
 protected:
  ProgramWiring wiring_;
  SourceWithVolume opened_;
};

TEST_F(SourceMount, ARecognisedPartitionMountsAsItself) {
  // The partition starts at sector 12288 of the fixture and spans 4096 sectors; mounted there, its
  // own structures make it FAT12.
  EXPECT_EQ(mountForExploring(opened_.volume, imageVolume(fixtureImage("mbr-disk"), 12288, 4096), false, {}),
            FsKind::fat12);
  EXPECT_NE(opened_.source.sourceState(), SourceState::none) << "the source stays open for the exploration";
}

TEST_F(SourceMount, AWholeImageMountsAsItIs) {
  // The same fixture is taken whole, 24576 sectors from sector 0 with the flag true; this checks
  // only that some kind comes back, not which one.
  EXPECT_TRUE(mountForExploring(opened_.volume, imageVolume(fixtureImage("mbr-disk"), 0, 24576), true, {}).has_value());
}

TEST_F(SourceMount, AVolumeWithoutItsBootSectorIsPlacedByTheKindsTried) {
  const test::ScratchFolder folder("source-mount");
  const std::filesystem::path wiped = withWipedBootSector(folder, "fat16");
  // The count follows the copy's size in 512-byte sectors, so the target covers the whole wiped
  // volume.
  const std::uint64_t sectors = std::filesystem::file_size(wiped) / 512;

  // No user settings are given, so the kinds are tried in turn, and FAT16 is the one that places
  // the wiped copy.
  const std::optional<FsKind> kind = mountForExploring(opened_.volume, imageVolume(wiped, 0, sectors), false, {});

  EXPECT_EQ(kind, FsKind::fat16);
}

// The user's drive settings: "previously was another system", of this kind
// and cluster size.
DriveSettings userNamed(std::uint8_t fileSystemIndex, std::uint8_t clusterSizeIndex) {
  // Only these three fields are set; every other field keeps what a default-built DriveSettings
  // holds.
  DriveSettings settings;
  settings.overrideFileSystem = 1;
  settings.fileSystemIndex = fileSystemIndex;
  settings.clusterSizeIndex = clusterSizeIndex;
  return settings;
}

TEST_F(SourceMount, AFat32WithoutBootSectorsMountsAsTheKindAndClusterSizeTheUserNames) {
  // The intact image is mounted first only to learn where its boot sector puts the data area, the
  // reference the wiped mount must match.
  VolumeTarget intact = imageVolume(fixtureImage("fat32"), 0, 0);
  ASSERT_EQ(mountForExploring(opened_.volume, intact, false, {}), FsKind::fat32);
  const std::uint64_t firstDataSector = opened_.volume.firstDataSector;
  const test::ScratchFolder folder("source-mount-named");
  // The boot sector and its backups: nothing tells the volume's kind.
  const std::filesystem::path wiped = withWipedBootSector(folder, "fat32", {0, 2, 6, 12});
  DriveSettings settings = userNamed(1, 1);  // FAT32, 512-byte clusters
  // The volume keeps a pointer to this local, so it is cleared again before the test ends and the
  // local goes away.
  setCurrentDriveSettings(opened_.volume, &settings);

  // Every copy of the boot sector is zeroed, so only the named kind and cluster size are left to
  // place the volume.
  EXPECT_EQ(mountForExploring(opened_.volume, imageVolume(wiped, 0, 0), false, {}), FsKind::fat32);
  // Cluster index 1 gives one 512-byte sector per cluster.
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

  // The kinds tried alone would find FAT16 here, as the test before shows, but the named FAT32 is
  // placed instead.
  const std::optional<FsKind> kind = mountForExploring(opened_.volume, imageVolume(wiped, 0, sectors), false, {});

  EXPECT_NE(kind, FsKind::fat16) << "the FAT16 the kinds tried would find is not what the user named";
  EXPECT_EQ(settings.damaged, 1) << "the named kind was not found: a raw cluster space, marked damaged";
  setCurrentDriveSettings(opened_.volume, nullptr);
}

TEST_F(SourceMount, AFileThatIsNoImageMountsNothingAndAsksNothing) {
  const test::ScratchFolder folder("source-mount-missing");
  int asked = 0;
  // Counts each call and returns true, so any call at all would show up in asked.
  const UnplacedVolumeSettings ask = [&](DriveSettings&) { return ++asked != 0; };
  // The path names a file that was never created in the empty scratch folder, so the source cannot
  // open and nothing is mounted.
  EXPECT_EQ(mountForExploring(opened_.volume, imageVolume(folder / "missing.img", 0, 0), false, ask), std::nullopt);
  EXPECT_EQ(asked, 0) << "a source that did not open has no settings to offer";
}

// Carving events are ignored here; the count of carved files is read from the exploration's raw
// list instead.
class SilentCarving final : public RawCarveEvents {
 public:
  void insertRawTypeItem(const RawFileType&, bool) override {}
};

// 4 MiB that no file system's structures describe, with a picture in them.
std::filesystem::path pictureInNothing(const test::ScratchFolder& folder) {
  const std::filesystem::path image = folder / "nothing.img";
  // Creates the file empty; resize_file then fills it to 4 MiB of zero bytes, 8192 sectors of 512,
  // with no file system's structures in it.
  std::ofstream(image).close();
  std::filesystem::resize_file(image, 4 * 1024 * 1024);
  std::ifstream picture(test::sourcePath("tests/fixtures/checker-samples/picture.png"), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(picture)), std::istreambuf_iterator<char>());
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  // The picture's bytes go at byte 512000, sector 1000, well inside the volume.
  file.seekp(1000 * 512);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return image;
}

std::uint64_t carvedFiles(const ProgramWiring& wiring, MountedVolume& volume) {
  Exploration exploration;
  test::QuietDeepScanEvents events;
  SilentCarving carving;
  // Deep-scans the mounted volume from sector 0 with no content checks, so what ends up in the raw
  // list is what carving found.
  const std::optional<DeepScanEnd> end = runVolumeDeepScan({.wiring = wiring,
                                                            .volume = volume,
                                                            .exploration = exploration,
                                                            .checks = test::noContentChecks(),
                                                            .events = events,
                                                            .carveEvents = carving,
                                                            .start = {},
                                                            .startSector = 0,
                                                            .reverse = std::nullopt});
  EXPECT_EQ(end, DeepScanEnd::finished);
  // The raw list's length is in bytes; dividing by the size of one ScanEntry gives the number of
  // carved files.
  return exploration.lists.rawList.length / sizeof(ScanEntry);
}

// A volume none of the kinds places: the user is offered its drive
// settings preset to NTFS over the whole volume, and whether they take
// them or not, the volume is explored as clusters the deep scan and the
// carving walk.
TEST_F(SourceMount, AVolumeNothingPlacesIsOfferedItsSettingsAndExploredRaw) {
  const test::ScratchFolder folder("source-mount-nothing");
  const std::filesystem::path image = pictureInNothing(folder);
  // The same mount runs twice on one image, once with the offered settings taken and once with
  // them cancelled, each time from fresh settings.
  for (const bool taken : {true, false}) {
    SCOPED_TRACE(taken ? "settings taken" : "settings cancelled");
    DriveSettings settings;
    setCurrentDriveSettings(opened_.volume, &settings);
    std::optional<DriveSettings> offered;
    // Keeps a copy of what the user would be shown and answers as this pass wants.
    const UnplacedVolumeSettings ask = [&](DriveSettings& shown) {
      offered = shown;
      return taken;
    };

    const std::optional<FsKind> kind = mountForExploring(opened_.volume, imageVolume(image, 0, 0), false, ask);

    ASSERT_TRUE(offered.has_value()) << "no settings offered";
    EXPECT_EQ(offered->overrideFileSystem, 1);
    EXPECT_EQ(overrideKind(*offered), FsKind::ntfs);
    EXPECT_EQ(settings.overrideFileSystem, taken ? 1 : 0) << "a cancel takes the preset back";
    ASSERT_TRUE(kind.has_value()) << "the volume was not mounted";
    EXPECT_EQ(settings.damaged, 1) << "no structures: every cluster is scanned";
    // 4 MiB in 512-byte sectors is 8192 sectors, so a walk over the whole volume reaches at least
    // sector 8191.
    EXPECT_GE(opened_.volume.lastSector, 8191u) << "the whole volume is walked";
    EXPECT_EQ(carvedFiles(wiring_, opened_.volume), 1u) << "the picture is carved";
    // Closes the source so the next pass mounts the image anew, then clears the settings pointer
    // before this pass's settings go away.
    opened_.source.closeSource();
    setCurrentDriveSettings(opened_.volume, nullptr);
  }
}

}  // namespace
}  // namespace orvicel
