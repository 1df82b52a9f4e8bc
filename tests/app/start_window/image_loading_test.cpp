// Images loaded into the drive tables through the real mount and partition
// listing: the MBR fixture disk as a raw image and as a VMDK.

#include "app/start_window/image_loading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup/program_wiring.h"
#include "core/little_endian.h"
#include "filesystems/ntfs/attributes.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using test::buildPath;
using test::fixtureImage;
using test::toUtf16;

struct ExpectedRow {
  std::uint64_t start;
  std::uint64_t sectors;
  std::u16string fileSystem;
  std::u16string label;
};

// The volumes make-mbr-disk.sh made: the extended container lists no volume.
const ExpectedRow mbrDiskVolumes[] = {
    {2048, 8192, u"FAT16", u"MBR-P1"},
    {12288, 4096, u"FAT12", u"MBR-P5"},
    {18432, 6144, u"FAT16", u"MBR-P6"},
};

void expectMbrDiskRows(const DriveTables& tables, std::uint32_t slot, const std::u16string& path) {
  std::vector<const VolumeRecord*> rows;
  for (const VolumeRecord& row : tables.volumes) {
    if (row.diskIndex.get() == slot && row.imagePath.get() == path) rows.push_back(&row);
  }
  ASSERT_EQ(rows.size(), std::size(mbrDiskVolumes) + 1);
  for (std::size_t i = 0; i < std::size(mbrDiskVolumes); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->startSector.get(), mbrDiskVolumes[i].start);
    EXPECT_EQ(rows[i]->sectorCount.get(), mbrDiskVolumes[i].sectors);
    EXPECT_EQ(rows[i]->fileSystemName.get(), mbrDiskVolumes[i].fileSystem);
    EXPECT_EQ(rows[i]->foundLabel.get(), mbrDiskVolumes[i].label);
    EXPECT_EQ(rows[i]->wholeDisk.get(), 0U);
  }
  const VolumeRecord& whole = *rows.back();
  EXPECT_EQ(whole.wholeDisk.get(), 1U);
  EXPECT_EQ(whole.sectorCount.get(), 24576U);
  EXPECT_EQ(whole.startSector.get(), 0U);
  EXPECT_EQ(whole.displayLabel.get(), std::u16string(imageFileName(path)));
  EXPECT_EQ(whole.driveLetter, noDriveLetter);
}

// Images are opened as the program opens them: through its readers and
// its VMDK library.
class ImageLoading : public testing::Test {
 protected:
  ProgramWiring wiring_;
  SourceServices sources_ = wiring_.sourceServices();
};

TEST_F(ImageLoading, RawAndVmdkImagesListTheirVolumesUnderTheirOwnSlots) {
  const std::u16string raw = toUtf16(fixtureImage("mbr-disk"));
  const std::u16string vmdk = toUtf16(buildPath("fixtures/mbr-disk-monolithicSparse.vmdk"));
  DriveTables tables;

  ASSERT_EQ(loadImageIntoTables(raw, tables, sources_).outcome, ImageLoadOutcome::loaded);
  ASSERT_EQ(loadImageIntoTables(vmdk, tables, sources_).outcome, ImageLoadOutcome::loaded);

  expectMbrDiskRows(tables, 0, raw);
  expectMbrDiskRows(tables, 1, vmdk);
  EXPECT_EQ(tables.imagePaths, (std::vector<std::u16string>{raw, vmdk}));
}

// What the repair is offered for, image by image: the volumes a wiped
// table lost, the volumes whose boot sector only its copy still gives, and
// nothing for a disk whose table describes it all.
TEST_F(ImageLoading, TheRepairIsOfferedWhereTheListingSeesDamage) {
  struct Case {
    const char* image;
    std::vector<std::uint64_t> candidates;
  };
  const Case cases[] = {
      {"mbr-disk", {}},
      {"search-mbr-zeroed", {2048, 71680, 96256}},
      // The table is intact, both boot sectors zeroed: their copies stand in.
      {"search-boot-zeroed", {2048, 71680}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    const std::u16string path = toUtf16(fixtureImage(c.image));
    DriveTables tables;
    const ImageLoad load = loadImageIntoTables(path, tables, sources_);
    ASSERT_EQ(load.outcome, ImageLoadOutcome::loaded);
    std::vector<std::uint64_t> offered;
    if (load.repairOffer) {
      EXPECT_EQ(load.repairOffer->disk.wholeDisk.get(), 1u);
      EXPECT_EQ(load.repairOffer->disk.imagePath.get(), path);
      for (const VolumeRecord& candidate : load.repairOffer->candidates) offered.push_back(candidate.startSector.get());
    }
    EXPECT_EQ(offered, c.candidates);
  }
}

TEST_F(ImageLoading, AFileThatDoesNotOpenLeavesNoRow) {
  DriveTables tables;
  const ImageLoad load = loadImageIntoTables(toUtf16(buildPath("fixtures/no-such-image.img")), tables, sources_);

  EXPECT_EQ(load.outcome, ImageLoadOutcome::notOpened);
  EXPECT_TRUE(tables.volumes.empty());
  EXPECT_TRUE(tables.imagePaths.empty());
}

TEST_F(ImageLoading, LimitsAreCheckedBeforeTheImageIsOpened) {
  DriveTables tables;
  tables.volumes.resize(imageLoadRowLimit - 1);
  EXPECT_TRUE(imageLoadAllowed(tables));
  tables.imagePaths.push_back(u"Z:\\one.img");
  EXPECT_FALSE(imageLoadAllowed(tables)) << "images and rows together reach the limit";

  DriveTables full;
  full.imagePaths.resize(imageSlotCapacity);
  EXPECT_FALSE(imageLoadAllowed(full));
  EXPECT_EQ(loadImageIntoTables(toUtf16(fixtureImage("mbr-disk")), full, sources_).outcome, ImageLoadOutcome::limitReached);
  EXPECT_TRUE(full.volumes.empty());
}

// A 4 GiB NTFS partition whose first and last sectors are zeros: only its
// MFT, where Windows formats put it (cluster 0xC0000 of
// 4 KiB clusters), says what it is. The image is a sparse file.
TEST_F(ImageLoading, AnNtfsPartitionWithoutBootSectorsIsNamedFromItsMft) {
  constexpr std::uint64_t start = 2048;
  constexpr std::uint64_t clusters = 0x100000;
  constexpr std::uint64_t sectors = clusters * 8;
  test::ScratchFolder scratch("image-loading");
  const auto path = scratch / "ntfs-without-boot.img";
  {
    std::array<std::uint8_t, 512> mbr{};
    std::uint8_t* entry = mbr.data() + 446;
    entry[4] = 0x07;
    storeLittleEndian<std::uint32_t>(entry + 8, static_cast<std::uint32_t>(start));
    storeLittleEndian<std::uint32_t>(entry + 12, static_cast<std::uint32_t>(sectors));
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    const std::vector<std::uint8_t> mft = test::mftFirstRecords(
        {.mftCluster = 0xC0000, .mirrorCluster = clusters / 2, .clusterBytes = 4096, .bitmapBytes = clusters / 8});
    std::ofstream image(path, std::ios::binary);
    image.write(reinterpret_cast<const char*>(mbr.data()), mbr.size());
    image.seekp(static_cast<std::streamoff>((start + 0xC0000ull * 8) * 512));
    image.write(reinterpret_cast<const char*>(mft.data()), static_cast<std::streamsize>(mft.size()));
    image.seekp(static_cast<std::streamoff>((start + sectors + 2048) * 512 - 1));
    image.put('\0');
  }
  DriveTables tables;
  ASSERT_EQ(loadImageIntoTables(toUtf16(path), tables, sources_).outcome, ImageLoadOutcome::loaded);
  ASSERT_EQ(tables.volumes.size(), 2u);
  const VolumeRecord& volume = tables.volumes.front();
  EXPECT_EQ(volume.startSector.get(), start);
  EXPECT_EQ(volume.fileSystemName.get(), u"NTFS");
  EXPECT_EQ(volume.foundThroughMft.get(), 1u);
  EXPECT_EQ(volume.sectorCount.get(), sectors);
}

// The volumes a search fixture holds whose boot sector or its copy is
// intact, from its truth file: start sector and file-system name.
std::vector<std::pair<std::uint64_t, std::string>> intactVolumesOf(const std::string& fixture) {
  std::vector<std::pair<std::uint64_t, std::string>> volumes;
  std::ifstream truth(test::sourcePath("tests/fixtures/" + fixture + ".search.tsv"));
  std::string header;
  std::getline(truth, header);
  std::uint64_t start = 0;
  std::uint64_t sectors = 0;
  std::string fileSystem;
  int damaged = 0;
  while (truth >> start >> sectors >> fileSystem >> damaged) {
    if (damaged == 0) volumes.emplace_back(start, fileSystem);
  }
  return volumes;
}

std::string lowerAscii(std::u16string_view text) {
  std::string lowered;
  for (const char16_t c : text) lowered.push_back(static_cast<char>(c < 0x80 ? std::tolower(c) : '?'));
  return lowered;
}

class WipedTableImage : public ImageLoading, public testing::WithParamInterface<const char*> {};

// The start window lists every volume of a disk whose table is gone as
// long as the volume's boot sector or its copy is intact, not only the
// first one it meets.
TEST_P(WipedTableImage, ListsEveryVolumeWhoseBootSectorOrCopyIsIntact) {
  const std::vector<std::pair<std::uint64_t, std::string>> expected = intactVolumesOf(GetParam());
  ASSERT_FALSE(expected.empty());
  DriveTables tables;
  ASSERT_EQ(loadImageIntoTables(toUtf16(fixtureImage(GetParam())), tables, sources_).outcome, ImageLoadOutcome::loaded);
  for (const auto& [start, fileSystem] : expected) {
    SCOPED_TRACE(fileSystem + " at " + std::to_string(start));
    const auto row = std::find_if(tables.volumes.begin(), tables.volumes.end(), [&](const VolumeRecord& volume) {
      return volume.wholeDisk.get() == 0 && volume.startSector.get() == start;
    });
    ASSERT_NE(row, tables.volumes.end()) << "the volume is listed";
    EXPECT_EQ(lowerAscii(row->fileSystemName.get()), fileSystem);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WipedTableImage,
                         testing::Values("search-mbr-zeroed", "search-gpt-wiped", "search-boot-zeroed"),
                         [](const testing::TestParamInfo<const char*>& fixture) {
                           std::string name = fixture.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(ImageFileName, IsThePartAfterTheLastSeparator) {
  EXPECT_EQ(imageFileName(u"C:\\images\\disk.img"), u"disk.img");
  EXPECT_EQ(imageFileName(u"/tmp/disk.vmdk"), u"disk.vmdk");
  EXPECT_EQ(imageFileName(u"disk.bin"), u"disk.bin");
}

TEST(ImagePath, NetworkPathsAreToldFromLocalAndDevicePaths) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"\\\\server\\share\\disk.img", true},  {u"\\\\?\\UNC\\server\\share\\disk.img", true},
      {u"//server/share/disk.img", true},        {u"C:\\images\\disk.img", false},
      {u"\\\\?\\C:\\images\\disk.img", false},  {u"\\\\.\\PhysicalDrive0", false},
      {u"disk.img", false},
  };
  for (const auto& [path, network] : cases) {
    const std::u16string_view text(path);
    EXPECT_EQ(isNetworkPath(text), network) << std::string(text.begin(), text.end());
  }
}

}  // namespace
}  // namespace orvicel
