// A whole disk forced to each kind whose structures can be found without a
// boot sector: only a volume that starts at the disk's first sector counts,
// never zeros or noise, never the structures of a partition further in.
#include "filesystems/recognition/forced_kind_probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "disk/source_with_volume.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

struct ForcedCase {
  const char* disk;  // a fixture image, or "zeros" / "noise" (32 MiB made here)
  std::vector<std::u16string> finds;
};

std::filesystem::path madeDisk(const test::ScratchFolder& scratch, const std::string& what) {
  const auto path = scratch / (what + ".img");
  std::ofstream out(path, std::ios::binary);
  std::mt19937 noise(1234);
  std::vector<char> block(1 << 20, 0);
  for (int mib = 0; mib < 32; ++mib) {
    if (what == "noise")
      for (char& byte : block) byte = static_cast<char>(noise());
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return path;
}

TEST(ForcedKindProbe, OffersAKindOnlyWhereItsStructuresStartTheDisk) {
  const ForcedCase cases[] = {
      {"search-forced-fat32", {u"FAT32(-)"}},
      {"search-forced-fat16", {u"FAT16(-)"}},
      {"search-forced-exfat", {u"EXFAT(-)"}},
      // Zeros and noise: no FAT a search would take.
      {"zeros", {}},
      {"noise", {}},
      // The FATs found there belong to partitions whose boot sectors (or
      // their copies) stand before them.
      {"search-mbr-zeroed", {}},
      {"search-boot-zeroed", {}},
      {"search-ebr-lost", {}},
      {"search-gpt-wiped", {}},
      // The disk's first sector names its volume: nothing is forced.
      {"fat32", {}},
  };
  test::ScratchFolder scratch("forced-kind-probe");
  for (const ForcedCase& c : cases) {
    const std::string name = c.disk;
    const std::filesystem::path image =
        name == "zeros" || name == "noise" ? madeDisk(scratch, name) : test::fixtureImage(name);
    SourceWithVolume whole;
    VolumeTarget target;
    target.imagePath = test::toUtf16(image);
    EXPECT_EQ(forcedKindFinds(whole.volume, target), c.finds) << name;
  }
}

}  // namespace
}  // namespace orvicel
