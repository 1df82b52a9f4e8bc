/*
 * Tests the volume part of a session trailer. fillSessionVolume records where a mounted volume
 * lies on its image, plus its serial, and sessionVolumePlace reads that place back.
 * checkSessionVolume decides whether a saved position may be continued on a mounted volume. Each
 * check case starts from a trailer saved for PlacedVolume, changes the volume or the trailer, and
 * expects one SessionVolumeProblem. volumeSerial is checked at each file system's boot-sector
 * offset.
 */
#include "scan/session/session_volume.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/little_endian.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel {
namespace {

// A FAT32 volume 2048 sectors into its disk image, as the mount leaves it.
struct PlacedVolume {
  // Base 2048, 512-byte sectors, 8 sectors per cluster, cluster base 100, last cluster 1000 and
  // 8,192 sectors. The serial is stored at offset 67, the FAT32 place.
  PlacedVolume() {
    source.setPartitionBase(2048);
    source.setSourceBytesPerSector(512);
    volume.source = &source;
    volume.fsKind = FsKind::fat32;
    test::bindFileSystemOfKind(volume);
    volume.sectorsPerCluster = 8;
    volume.clusterBase = 100;
    volume.lastCluster = 1000;
    volume.volumeSectors = 8192;
    storeLittleEndian<std::uint32_t>(volume.bootSector.data() + 67, 0x1234ABCD);
  }
  DiskSource source;
  MountedVolume volume;
};

// Next sector 100 + 500 × 8 = 4,100 matches cluster base 100 plus 500 clusters of 8 sectors. The
// 300 free clusters done stay below the current cluster 500.
std::unique_ptr<SessionTrailer> savedFor(const MountedVolume& volume) {
  auto trailer = std::make_unique<SessionTrailer>();
  fillSessionVolume(*trailer, volume, SessionSource{.imagePath = u"D:\\disk.img"});
  trailer->currentCluster.set(500);
  trailer->freeClustersDone.set(300);
  trailer->nextSector.set(100 + 500 * 8);
  return trailer;
}

TEST(SessionVolume, TheSavedPlaceIsWhereTheVolumeLiesOnItsImage) {
  PlacedVolume placed;
  const auto trailer = savedFor(placed.volume);
  const auto place = sessionVolumePlace(*trailer);
  ASSERT_TRUE(place);
  // The start sector is the source's partition base, not a field of the volume.
  EXPECT_EQ(place->startSector, 2048u);
  EXPECT_EQ(place->sectorCount, 8192u);
  EXPECT_EQ(place->bytesPerSector, 512u);
  EXPECT_EQ(trailer->volume.serial.get(), 0x1234ABCDu);
  EXPECT_EQ(trailer->volumeImagePath.get(), u"D:\\disk.img");
  EXPECT_EQ(trailer->diskAreaImagePath(), u"D:\\disk.img");
  EXPECT_EQ(checkSessionVolume(*trailer, placed.volume), SessionVolumeProblem::none);
}

// A drive-letter source with an empty image path stores no volume record, so no place can be read
// back; only the letter is kept.
TEST(SessionVolume, ADriveLetterKeepsNoPlace) {
  PlacedVolume placed;
  const auto trailer = std::make_unique<SessionTrailer>();
  fillSessionVolume(*trailer, placed.volume, SessionSource{.imagePath = {}, .driveLetter = 'E'});
  EXPECT_EQ(trailer->hasVolumeRecord.get(), 0u);
  EXPECT_EQ(trailer->driveLetter, 'E');
  EXPECT_FALSE(sessionVolumePlace(*trailer));
}

TEST(SessionVolume, AChosenRowIsKeptButWhatTheLoadChecksComesFromTheMount) {
  PlacedVolume placed;
  VolumeRecord chosen;
  chosen.displayLabel.set(u"DATA (F:)");
  chosen.mbrType = 0x0C;
  chosen.serial.set(1);          // as the drive list read it, before a repair
  chosen.startSector.set(2047);  // as a damaged partition entry said
  PhysicalDiskRecord disk;
  disk.sectorCount.set(123456);
  disk.displayText.set(u"HDD1: Disk (60 MB)");
  const auto trailer = std::make_unique<SessionTrailer>();
  // Label, MBR type, letter, disk index and disk details come from the chosen row and disk. The
  // check still passes although the row's serial 1 and start 2047 disagree, so what it compares
  // comes from the mount.
  fillSessionVolume(*trailer, placed.volume, SessionSource{.imagePath = {}, .driveLetter = 'F', .diskIndex = 1,
                                                             .chosen = &chosen, .disk = &disk});
  EXPECT_EQ(trailer->volume.displayLabel.get(), u"DATA (F:)");
  EXPECT_EQ(trailer->volume.mbrType, 0x0C);
  EXPECT_EQ(trailer->volume.driveLetter, 'F');
  EXPECT_EQ(trailer->volume.diskIndex.get(), 1u);
  EXPECT_EQ(trailer->disk.sectorCount.get(), 123456u);
  EXPECT_EQ(trailer->disk.displayText.get(), u"HDD1: Disk (60 MB)");
  EXPECT_EQ(trailer->hasVolumeRecord.get(), 1u);
  EXPECT_EQ(checkSessionVolume(*trailer, placed.volume), SessionVolumeProblem::none);
}

// The trailer of a reverse scan: a window, in its mode.
void reverseScan(SessionTrailer& trailer) {
  // The reverse mode together with nonzero window bytes is the pair sessionScanPosition needs
  // before it yields a window.
  trailer.scanMode.set(static_cast<std::uint32_t>(SessionScanMode::reverseRaw));
  trailer.reverseWindowBytes.set(0x1400000);
}

struct VolumeCase {
  const char* name;
  std::function<void(PlacedVolume&, SessionTrailer&)> change;
  SessionVolumeProblem expected;
};

const VolumeCase volumeCases[] = {
    {"the same volume", [](PlacedVolume&, SessionTrailer&) {}, SessionVolumeProblem::none},
    {"re-formatted as exFAT", [](PlacedVolume& p, SessionTrailer&) {
       // The kind is changed and the file system rebound, so the check sees exFAT.
       p.volume.fsKind = FsKind::exfat;
       test::bindFileSystemOfKind(p.volume);
     },
     SessionVolumeProblem::otherFileSystem},
    {"another partition", [](PlacedVolume& p, SessionTrailer&) { p.source.setPartitionBase(4096); },
     SessionVolumeProblem::otherPlace},
    {"sectors of 4096 bytes", [](PlacedVolume& p, SessionTrailer&) { p.source.setSourceBytesPerSector(4096); },
     SessionVolumeProblem::otherPlace},
    {"grown", [](PlacedVolume& p, SessionTrailer&) { p.volume.volumeSectors = 16384; }, SessionVolumeProblem::otherSize},
    {"re-made with a new serial",
     [](PlacedVolume& p, SessionTrailer&) { storeLittleEndian<std::uint32_t>(p.volume.bootSector.data() + 67, 7); },
     SessionVolumeProblem::otherSerial},
    {"a finished scan one past the last cluster",
     [](PlacedVolume&, SessionTrailer& t) {
       // 1001 is one past the last cluster 1000, a forward scan that finished.
       t.currentCluster.set(1001);
       // 8,108 = 100 + 1001 × 8, just past cluster 1000 and inside the 8,192 sectors.
       t.nextSector.set(8108);
     },
     SessionVolumeProblem::none},
    {"a cluster beyond the last", [](PlacedVolume&, SessionTrailer& t) { t.currentCluster.set(1002); },
     SessionVolumeProblem::positionPastEnd},
    {"a sector beyond the volume's end", [](PlacedVolume&, SessionTrailer& t) { t.nextSector.set(8193); },
     SessionVolumeProblem::positionPastEnd},
    {"more free clusters done than passed", [](PlacedVolume&, SessionTrailer& t) { t.freeClustersDone.set(501); },
     SessionVolumeProblem::positionPastEnd},
    {"backwards, the clusters done lie above the current one",
     [](PlacedVolume&, SessionTrailer& t) {
       reverseScan(t);
       // 900 exceeds the current cluster 500, which the forward case with 501 refuses, yet in
       // reverse mode it is accepted.
       t.freeClustersDone.set(900);
     },
     SessionVolumeProblem::none},
    {"backwards, more clusters done than the volume holds",
     [](PlacedVolume&, SessionTrailer& t) {
       reverseScan(t);
       // Refused even backwards: 1002 is more than the last cluster 1000.
       t.freeClustersDone.set(1002);
     },
     SessionVolumeProblem::positionPastEnd},
};

// Each case gets a fresh volume and trailer, so no change carries into the next.
TEST(SessionVolume, ASessionIsContinuedOnlyOnItsOwnVolumeAndWithinIt) {
  for (const VolumeCase& c : volumeCases) {
    PlacedVolume placed;
    const auto trailer = savedFor(placed.volume);
    c.change(placed, *trailer);
    EXPECT_EQ(checkSessionVolume(*trailer, placed.volume), c.expected) << c.name;
  }
}

// Serial offsets: 39 for FAT12 and FAT16, 67 for FAT32, 100 for exFAT, 0x48 for NTFS. Each stored
// value includes its offset, so a read from another file system's place fails.
TEST(SessionVolume, EachFileSystemKeepsItsOwnSerial) {
  const struct {
    FsKind kind;
    std::size_t offset;
  } places[] = {{FsKind::fat12, 39}, {FsKind::fat16, 39}, {FsKind::fat32, 67}, {FsKind::exfat, 100}, {FsKind::ntfs, 0x48}};
  for (const auto& place : places) {
    MountedVolume volume;
    volume.fsKind = place.kind;
    test::bindFileSystemOfKind(volume);
    storeLittleEndian<std::uint32_t>(volume.bootSector.data() + place.offset, 0xC0FFEE00u + place.offset);
    EXPECT_EQ(volumeSerial(volume), 0xC0FFEE00u + place.offset) << static_cast<int>(place.kind);
  }
  MountedVolume raw;
  raw.fsKind = FsKind::unrecognised;
  test::bindFileSystemOfKind(raw);
  // With every boot-sector byte 0xFF, a result of 0 shows no serial bytes are taken for an
  // unrecognised file system.
  raw.bootSector.fill(0xFF);
  EXPECT_EQ(volumeSerial(raw), 0u);
}

}  // namespace
}  // namespace orvicel
