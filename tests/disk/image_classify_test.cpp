// What an image file is: a volume, a whole disk or a VMDK.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/little_endian.h"
#include "disk/image_classify.h"
#include "tests/disk/fake_device.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

using Sector = std::array<std::uint8_t, 512>;

// Builds a 512-byte sector with one MBR entry in the first 16-byte slot at offset 446: boot flag
// at +0, type at +4, little-endian start sector at +8 and sector count at +12. The sector ends
// with the 0x55 0xAA signature, and every other byte is zero, so the other three slots are empty.
Sector mbrWith(std::uint8_t bootFlag, std::uint8_t type, std::uint32_t start, std::uint32_t count) {
  Sector s{};
  s[446] = bootFlag;
  s[446 + 4] = type;
  storeLittleEndian<std::uint32_t>(s.data() + 446 + 8, start);
  storeLittleEndian<std::uint32_t>(s.data() + 446 + 12, count);
  s[510] = 0x55;
  s[511] = 0xAA;
  return s;
}

// The third argument is the image's size in sectors. An active entry from 2048 lies inside 200000
// sectors. The 0xEE entry, whose count of 0xFFFFFFFF runs far past an 88064-sector image, is still
// taken as a disk.
TEST(ClassifyImageSectors, APlausiblePartitionTableIsAWholeDisk) {
  EXPECT_EQ(classifyImageSectors(mbrWith(0x80, 0x07, 2048, 100000), {}, 200000), imageIsWholeDisk);
  EXPECT_EQ(classifyImageSectors(mbrWith(0x00, 0xEE, 1, 0xFFFFFFFF), {}, 88064), imageIsWholeDisk);
}

TEST(ClassifyImageSectors, BootFlagsAloneDoNotMakeADisk) {
  // A FAT volume whose boot sector lost its signature strings: zero bytes
  // where the table would be pass the old boot-flag test, but hold no entry.
  Sector volume{};
  // Only the first byte and the signature are set, so the four table slots stay zero.
  volume[0] = 0xEB;
  volume[510] = 0x55;
  volume[511] = 0xAA;
  EXPECT_EQ(classifyImageSectors(volume, {}, 2880), imageIsVolume);
  // Entries that start outside the image or have no type are no partitions.
  EXPECT_EQ(classifyImageSectors(mbrWith(0x80, 0x07, 5000, 10), {}, 2880), imageIsVolume);
  EXPECT_EQ(classifyImageSectors(mbrWith(0x80, 0x00, 63, 10), {}, 2880), imageIsVolume);
  // A boot flag that is neither 0x00 nor 0x80 rejects the entry, even with a type and a start
  // inside the image.
  EXPECT_EQ(classifyImageSectors(mbrWith(0x12, 0x07, 63, 10), {}, 2880), imageIsVolume);
}

TEST(ClassifyImageSectors, AVolumesBootSectorIsNeverADiskEvenWithTableLikeBytes) {
  Sector fat = mbrWith(0x80, 0x06, 63, 1000);
  // Offset 54 is where a FAT16 boot sector keeps its type string. Its presence makes the sector a
  // volume, even though the table bytes form a valid entry and the second argument, sector 63,
  // carries a boot signature.
  std::memcpy(fat.data() + 54, "FAT16   ", 8);
  Sector sector63{};
  sector63[510] = 0x55;
  sector63[511] = 0xAA;
  EXPECT_EQ(classifyImageSectors(fat, sector63, 4096), imageIsVolume);
}

// With a blank first sector, only a 0x55 0xAA signature in the sector passed as sector 63 turns
// the answer into a whole disk.
TEST(ClassifyImageSectors, ADamagedFirstSectorWithABootSectorAt63IsADisk) {
  Sector sector63{};
  sector63[510] = 0x55;
  sector63[511] = 0xAA;
  EXPECT_EQ(classifyImageSectors(Sector{}, sector63, 4096), imageIsWholeDisk);
  EXPECT_EQ(classifyImageSectors(Sector{}, Sector{}, 4096), imageIsVolume);
}

// Each parameter pairs a fixture name with the answer expected for it.
class ClassifyFixtureTest : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(ClassifyFixtureTest, TellsVolumesFromDisks) {
  EXPECT_EQ(classifyImageFile(testDisk().source, toUtf16(fixtureImage(GetParam().first))), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ClassifyFixtureTest,
                         ::testing::Values(std::pair{"fat12", imageIsVolume}, std::pair{"fat16", imageIsVolume},
                                           std::pair{"fat32", imageIsVolume}, std::pair{"exfat", imageIsVolume},
                                           std::pair{"ntfs", imageIsVolume}, std::pair{"mbr-disk", imageIsWholeDisk},
                                           std::pair{"gpt-disk", imageIsWholeDisk}),
                         [](const auto& p) {
                           std::string name = p.param.first;
                           // Test names may not hold '-', so "mbr-disk" becomes "mbrdisk".
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

TEST(ClassifyImageFile, AFileTheVmdkLibraryOpensIsAVmdkWhateverItsFirstSector) {
  const ScratchFolder scratch("disk-classify");
  const auto path = scratch / "looks-like-mbr.vmdk";
  const Sector mbr = mbrWith(0x80, 0x07, 1, 10);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mbr.data()), 512);
    // Pads the file with zeros to 16 sectors in all.
    const std::vector<char> rest(15 * 512);
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
  }
  EXPECT_EQ(classifyImageFile(testDisk().source, toUtf16(path)), imageIsWholeDisk);
  FakeVmdkLibrary library;
  // Registering the path is what makes the fake library open the file.
  library.disks[toUtf16(path)] = std::make_shared<FakeVmdkLibrary::Disk>();
  ScopedVmdkLibrary installed(library);
  EXPECT_EQ(classifyImageFile(testDisk().source, toUtf16(path)), imageIsVmdk);
  // A freshly constructed source has no library handed to it.
  const DiskSource other;
  EXPECT_EQ(classifyImageFile(other, toUtf16(path)), imageIsWholeDisk)
      << "the library belongs to the source it was handed to, not to the process";
}

// A missing file, and a file of two bytes that is shorter than one sector, both fall back to a
// volume.
TEST(ClassifyImageFile, AnUnreadableFileIsAVolume) {
  const ScratchFolder scratch("disk-classify");
  EXPECT_EQ(classifyImageFile(testDisk().source, toUtf16(scratch / "absent.img")), imageIsVolume);
  const auto tiny = scratch / "tiny.img";
  std::ofstream(tiny, std::ios::binary).write("\x55\xAA", 2);
  EXPECT_EQ(classifyImageFile(testDisk().source, toUtf16(tiny)), imageIsVolume);
}

TEST(LogicalDriveSectorCount, SizesTheLettersVolumeAndFailsWhenItCannotOpenIt) {
  auto disk = std::make_shared<FakeDisk>(1234);
  FakeOpener opener(disk);
  std::int32_t sectorBytes = 0;
  // The fake disk has 1234 sectors, and the letter is opened through its "\\.\d:" volume path.
  EXPECT_EQ(logicalDriveSectorCount(testDisk().source, u'd', &sectorBytes), 1234u);
  EXPECT_EQ(sectorBytes, 512);
  EXPECT_EQ(opener.paths().back(), u"\\\\.\\d:");
  // Once the device fails to open, 0 sectors is how the failure is reported.
  disk->disconnect(-1);
  EXPECT_EQ(logicalDriveSectorCount(testDisk().source, u'd', &sectorBytes), 0u);
}

}  // namespace
}  // namespace orvicel::test
