/*
 * Tests SectorDevice as opened over an image file by openSectorDevice: size, sector size and kind,
 * reads at 64-bit offsets, short reads at and past the end, and the two access modes. Images are
 * built with the test_files helpers or, for the large one, with File, and contents are checked
 * after the device has left its scope. Reads succeed with a transferred count that can be short;
 * writes refused for read-only access or for reaching past the end fail with nothing transferred.
 * Only one read-write device may be open on an image at a time.
 */
#include "platform/sector_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "tests/platform/test_files.h"
#include "tests/support/test_paths.h"

namespace orvicel::platform {
namespace {

using test::asBytes;
using test::asText;
using test::readFileContents;
using test::ScratchFolder;
using test::toUtf16;
using test::writeFileContents;

constexpr uint64_t gibibyte = uint64_t{1} << 30;

// A sparse image larger than 4 GiB with a marker at 5 GiB and one at its very
// end: a 32-bit offset anywhere on the way would land at 1 GiB, which reads
// as zeros.
class LargeImage : public testing::Test {
 protected:
  // Each size stays above 4 GiB, so a truncated 32-bit offset cannot land on either marker.
  static constexpr uint64_t imageSize = 6 * gibibyte;
  static constexpr uint64_t markerOffset = 5 * gibibyte;
  static constexpr std::string_view marker = "marker beyond four GiB";
  static constexpr std::string_view tail = "last bytes";

  // setSize gives the image its full 6 GiB without writing it, and the two markers are its only
  // written data.
  void SetUp() override {
    auto image = File::open(path_, FileOpenMode::createNew).value();
    ASSERT_TRUE(image.setSize(imageSize).ok());
    ASSERT_TRUE(image.writeAt(markerOffset, asBytes(marker)).ok());
    ASSERT_TRUE(image.writeAt(imageSize - tail.size(), asBytes(tail)).ok());
  }

  // scratch_ is declared before path_ because path_ is built from it, and members are initialised
  // in declaration order.
  const ScratchFolder scratch_{"sector-device-large"};
  const std::u16string path_ = toUtf16(scratch_ / "large.img");
};

TEST_F(LargeImage, ReadsAtOffsetsBeyondFourGiB) {
  auto opened = openSectorDevice(path_);
  ASSERT_TRUE(opened.ok()) << opened.systemError();
  SectorDevice& device = *opened.value();
  EXPECT_EQ(device.sizeInBytes(), imageSize);
  // An image file reports 512-byte sectors.
  EXPECT_EQ(device.bytesPerSector(), 512u);
  EXPECT_EQ(device.kind(), DeviceKind::imageFile);

  std::vector<std::byte> sector(512);
  IoStatus status = device.readAt(markerOffset, sector);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status.transferred, sector.size());
  EXPECT_EQ(asText(sector).substr(0, marker.size()), marker);

  // 5 GiB - 4 GiB is the 1 GiB a truncated offset would reach; it must read as zeros, so the
  // marker read above can only have come from 5 GiB.
  status = device.readAt(markerOffset - 4 * gibibyte, sector);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(asText(sector), std::string(sector.size(), '\0'));
}

TEST_F(LargeImage, AReadReachingTheEndIsShortAndOk) {
  auto device = std::move(openSectorDevice(path_)).value();
  // Reading 512 bytes from 10 bytes before the end transfers 10; at the end or 4096 bytes past it,
  // 0, and still ok.
  struct {
    uint64_t offset;
    uint32_t expected;
  } const cases[] = {
      {imageSize - tail.size(), static_cast<uint32_t>(tail.size())},
      {imageSize, 0},
      {imageSize + 4096, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    std::vector<std::byte> sector(512);
    const IoStatus status = device->readAt(c.offset, sector);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(status.transferred, c.expected);
  }
  std::vector<std::byte> sector(512);
  // The short read also fills the first bytes of the buffer with the tail marker.
  ASSERT_EQ(device->readAt(imageSize - tail.size(), sector).transferred, tail.size());
  EXPECT_EQ(asText(std::span(sector).first(tail.size())), tail);
}

TEST(SectorDevice, ReadOnlyIsTheDefaultAndRefusesWrites) {
  const ScratchFolder scratch("sector-device-read-only");
  writeFileContents(scratch / "disk.img", std::string(1024, 'a'));
  {
    auto device = std::move(openSectorDevice(toUtf16(scratch / "disk.img"))).value();
    EXPECT_EQ(device->access(), DeviceAccess::readOnly);
    // Opening without an access mode gives a read-only device, which refuses the write with a
    // system error and transfers nothing.
    const IoStatus written = device->writeAt(0, asBytes(std::string(512, 'b')));
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.systemError, 0u);
    EXPECT_EQ(written.transferred, 0u);
  }
  // Read after the device is gone, so no open handle stands between the device and the check.
  EXPECT_EQ(readFileContents(scratch / "disk.img"), std::string(1024, 'a'));
}

TEST(SectorDevice, ReadWriteWritesWithinTheDeviceOnly) {
  const ScratchFolder scratch("sector-device-read-write");
  writeFileContents(scratch / "disk.img", std::string(1024, 'a'));
  {
    // Writes to a device need readWrite asked for explicitly.
    auto device = std::move(openSectorDevice(toUtf16(scratch / "disk.img"), DeviceAccess::readWrite)).value();
    EXPECT_EQ(device->access(), DeviceAccess::readWrite);
    const IoStatus written = device->writeAt(512, asBytes(std::string(512, 'b')));
    EXPECT_TRUE(written.ok());
    EXPECT_EQ(written.transferred, 512u);

    // An image must not grow through a device; the write fails whole.
    const IoStatus pastEnd = device->writeAt(1000, asBytes(std::string(512, 'c')));
    // 1000 + 512 = 1512 runs past the 1024-byte image, so the whole write is refused as
    // invalidArgument rather than cut short.
    EXPECT_EQ(kindOfSystemError(pastEnd.systemError), SystemErrorKind::invalidArgument);
    EXPECT_EQ(pastEnd.transferred, 0u);
  }
  // Only the write inside the image landed: the second half became 'b' and no 'c' appears
  // anywhere.
  EXPECT_EQ(readFileContents(scratch / "disk.img"), std::string(512, 'a') + std::string(512, 'b'));
}

TEST(SectorDevice, OnlyOneWriterAtATime) {
  const ScratchFolder scratch("sector-device-one-writer");
  writeFileContents(scratch / "disk.img", std::string(1024, 'a'));
  const std::u16string path = toUtf16(scratch / "disk.img");
  {
    auto first = openSectorDevice(path, DeviceAccess::readWrite);
    ASSERT_TRUE(first.ok());
    // A second writer is refused while the first is still open.
    EXPECT_FALSE(openSectorDevice(path, DeviceAccess::readWrite).ok());
  }
  // Closed, the device takes a writer again.
  EXPECT_TRUE(openSectorDevice(path, DeviceAccess::readWrite).ok());
}

TEST(SectorDevice, OpeningAMissingPathFails) {
  const ScratchFolder scratch("sector-device-missing");
  const auto opened = openSectorDevice(toUtf16(scratch / "missing.img"));
  EXPECT_FALSE(opened.ok());
  // A missing image reports notFound, not some other failure.
  EXPECT_EQ(kindOfSystemError(opened.systemError()), SystemErrorKind::notFound);
}

}  // namespace
}  // namespace orvicel::platform
