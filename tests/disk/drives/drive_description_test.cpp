/*
 * Checks how raw answers from a physical drive turn into a named, sized and classified record.
 * parseDeviceDescriptor reads the vendor, product and bus from descriptor bytes, and driveName
 * cleans and joins those texts, falling back to a size label when nothing is readable. driveSize
 * and driveSectorSize pick a value from the drive's length or its geometry. makePhysicalDiskRecord
 * and physicalDiskRecord assemble the record from these parts. The descriptor helper builds the
 * bytes each test parses.
 */
#include "disk/drives/drive_description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/little_endian.h"
#include "disk/drives/physical_disk_record.h"
#include "disk/drives/physical_drive.h"

namespace orvicel {
namespace {

// A descriptor of `size` bytes with the texts placed after the fixed part.
std::vector<std::uint8_t> descriptor(const char* vendor, const char* product, std::uint32_t bus = 11,
                                     std::size_t size = 512) {
  // The bus goes at offset 28, and the vendor and product offsets go at 12 and 16. The texts start
  // at 40, and each is followed by a zero byte left over from the zeroed vector. For example,
  // vendor "WD" takes bytes 40 to 41 and the product starts at 43. A null text leaves its offset
  // field at 0.
  std::vector<std::uint8_t> bytes(size);
  storeLittleEndian<std::uint32_t>(bytes.data() + 28, bus);
  std::size_t at = 40;
  auto place = [&](const char* text, std::size_t field) {
    if (text == nullptr) return;
    storeLittleEndian<std::uint32_t>(bytes.data() + field, static_cast<std::uint32_t>(at));
    const std::size_t length = std::strlen(text);
    // The copy is cut at the end of the buffer, so a small size makes a text run off the end.
    std::memcpy(bytes.data() + at, text, std::min(length, bytes.size() - at));
    at += length + 1;
  };
  place(vendor, 12);
  place(product, 16);
  return bytes;
}

// A failed parse shows as "(none)", so the failure appears in the compared text.
std::u16string nameOf(const std::vector<std::uint8_t>& bytes, std::uint64_t size = 0) {
  const auto parsed = parseDeviceDescriptor(bytes);
  return parsed ? driveName(*parsed, size) : u"(none)";
}

TEST(DriveName, JoinsAndCleansVendorAndProduct) {
  EXPECT_EQ(nameOf(descriptor("WD", "Elements 25A3")), u"WD Elements 25A3");
  // Control bytes, non-ASCII bytes and ":" do not survive. Runs of spaces collapse and the ends
  // are trimmed.
  EXPECT_EQ(nameOf(descriptor("Samsung ", "  SSD\x01 970:EVO\xC3\xA9 ")), u"Samsung SSD 970 EVO");
  EXPECT_EQ(nameOf(descriptor(nullptr, "Flash Disk")), u"Flash Disk");
  EXPECT_EQ(nameOf(descriptor("a|b", "c?d")), u"a b c d");
}

TEST(DriveName, NothingReadableNamesTheSize) {
  // With no readable text the name comes from the size: 1536 / 1024 shows as 1.50 KB. A lone "x"
  // does not count as readable.
  EXPECT_EQ(nameOf(descriptor("", "", 7), 1536), u"USB / EXTERNAL DRIVE [1.50 KB]");
  EXPECT_EQ(nameOf(descriptor(" ", "x", 7), 1536), u"USB / EXTERNAL DRIVE [1.50 KB]");
  EXPECT_EQ(unnamedDriveName(3), u"PHYSICAL DRIVE 3");
}

TEST(ParseDeviceDescriptor, OffsetsOutsideTheReturnedBytesAreIgnored) {
  std::vector<std::uint8_t> bytes = descriptor("Vendor", "Product", 7, 64);
  // The product offset points past the buffer, so the product is missing while the vendor still
  // parses.
  storeLittleEndian<std::uint32_t>(bytes.data() + 16, 4000);  // beyond the 64 bytes returned
  const auto parsed = parseDeviceDescriptor(bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->vendor, "Vendor");
  EXPECT_FALSE(parsed->product.has_value());
  EXPECT_EQ(parsed->busType, 7u);
  // A text running to the end of what came back ends there.
  std::vector<std::uint8_t> cut = descriptor("Vendor", "LongProductName", 7, 55);
  EXPECT_EQ(parseDeviceDescriptor(cut)->product, "LongProd");
  // 31 bytes cannot hold the bus field at offsets 28 to 31.
  EXPECT_FALSE(parseDeviceDescriptor(std::vector<std::uint8_t>(31)).has_value());
}

TEST(DriveSize, FromTheLengthOrTheGeometry) {
  const DriveGeometryAnswer geometry{1000, 255, 63, 512};
  // A known length wins, and sectors = length / bytes per sector from the geometry.
  EXPECT_EQ(driveSize(std::uint64_t{1} << 30, geometry).bytes, std::uint64_t{1} << 30);
  EXPECT_EQ(driveSize(std::uint64_t{1} << 30, geometry).sectors, (std::uint64_t{1} << 30) / 512);
  EXPECT_EQ(driveSize(std::nullopt, geometry).bytes, 1000ull * 255 * 63 * 512);
  // Cylinders × heads × sectors × bytes would overflow here, so the size comes out as 0 rather
  // than a wrapped value.
  EXPECT_EQ(driveSize(std::nullopt, DriveGeometryAnswer{~0ull, 255, 63, 512}).bytes, 0u);
  // Without geometry there is no sector size, so the sector count stays 0 even when the length is
  // known.
  EXPECT_EQ(driveSize(4096, std::nullopt).sectors, 0u);
}

TEST(DriveSectorSize, TheDrivesOwnOr512) {
  EXPECT_EQ(driveSectorSize(DriveGeometryAnswer{1, 1, 1, 4096}), 4096u);
  EXPECT_EQ(driveSectorSize(DriveGeometryAnswer{1, 1, 1, 0}), 512u);
  EXPECT_EQ(driveSectorSize(std::nullopt), 512u);
  // A 1 MiB volume offset is 256 sectors of 4096 bytes, or 2048 sectors of 512 bytes.
  EXPECT_EQ(partitionStartSector(1048576, 4096), 256u);
  EXPECT_EQ(partitionStartSector(1048576, 512), 2048u);
}

TEST(PhysicalDiskRecord, ShowsNumberNameAndSizeOnlyForADriveWithASize) {
  const PhysicalDiskRecord record =
      makePhysicalDiskRecord(2, u"WD Elements", 4096, DriveSize{3 << 20, 768}, DriveClass{true, false, false});
  EXPECT_EQ(record.displayText.get(), u"HDD2: WD Elements (3 MB)");
  EXPECT_EQ(record.bytesPerSector.get(), 4096u);
  EXPECT_EQ(record.sectorCount.get(), 768u);
  EXPECT_EQ(driveClassOf(record), (DriveClass{true, false, false}));
  // A drive whose size is zero gets no display text at all.
  EXPECT_TRUE(makePhysicalDiskRecord(0, u"x", 512, DriveSize{}, DriveClass{}).displayText.get().empty());
}

TEST(PhysicalDiskRecord, FromTheAnswersOfAUsbStick) {
  platform::PhysicalDriveAnswers answers;
  answers.opened = true;
  // 16 << 30 bytes shows as "16 GB" in the display text.
  answers.length = std::uint64_t{16} << 30;
  answers.geometry = platform::DriveGeometryFacts{1958, 255, 63, 512};
  answers.descriptor = descriptor("Generic", "Flash Disk", 7, 128);
  answers.deviceNumberKnown = true;
  answers.nodes = std::vector<platform::DeviceNodeStrings>{{"usbstor\\disk", "disk drive", "disk"},
                                                           {"usb\\vid_058f", "usb mass storage", "usbstor"}};
  const auto record = physicalDiskRecord(1, answers);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->name.get(), u"Generic Flash Disk");
  EXPECT_EQ(record->displayText.get(), u"HDD1: Generic Flash Disk (16 GB)");
  EXPECT_EQ(driveClassOf(*record), (DriveClass{true, true, true}));

  // No device number: nothing is claimed about the bus.
  answers.deviceNumberKnown = false;
  EXPECT_EQ(driveClassOf(*physicalDiskRecord(1, answers)), DriveClass{});
}

TEST(PhysicalDiskRecord, DescriptorFailedButSizeKnownNamesTheNumber) {
  platform::PhysicalDriveAnswers answers;
  answers.opened = true;
  answers.length = std::uint64_t{1} << 20;
  // With the descriptor missing but the length known, the drive is named by its number.
  EXPECT_EQ(physicalDiskRecord(4, answers)->name.get(), u"PHYSICAL DRIVE 4");
  answers.length.reset();
  // With the length gone too, and in fully default answers, no record is made.
  EXPECT_FALSE(physicalDiskRecord(4, answers).has_value());
  EXPECT_FALSE(physicalDiskRecord(4, platform::PhysicalDriveAnswers{}).has_value());
}

TEST(DescribePhysicalDrive, ADriveThatIsNotThereHasNoRecord) {
  EXPECT_FALSE(describePhysicalDrive(63, false).has_value());
  // '#' is not a drive letter, so no start sector is found.
  EXPECT_FALSE(partitionStartSectorOfVolume('#').has_value());
}

}  // namespace
}  // namespace orvicel
