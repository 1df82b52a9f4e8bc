// The chosen source mounted for exploring, on fixture images: a recognised
// volume as itself, one whose boot sector was wiped by the kinds tried in
// turn.
#include "app/startup/source_mount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/startup/program_wiring.h"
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

// A copy of the image with its first sector zeroed.
std::filesystem::path withWipedBootSector(const test::ScratchFolder& folder, const char* fixture) {
  const std::filesystem::path copy = folder / "wiped.img";
  std::filesystem::copy_file(fixtureImage(fixture), copy);
  std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
  const std::vector<char> zeros(512, 0);
  file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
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

TEST_F(SourceMount, AFileThatIsNoImageMountsNothing) {
  const test::ScratchFolder folder("source-mount-missing");
  EXPECT_EQ(mountForExploring(opened_.volume, imageVolume(folder / "missing.img", 0, 0), false), std::nullopt);
}

}  // namespace
}  // namespace orvicel
