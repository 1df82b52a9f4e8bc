// Which mounted volumes a write must hold first: those with a byte on the
// written disk inside the written sectors, and no other; a volume that will
// not be held stops the job by its name with nothing else left held.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "partition_repair/volumes_in_the_way.h"

namespace orvicel {
namespace {

using platform::MountedVolumeFacts;
using platform::VolumeExtent;

constexpr std::uint64_t mib = 1024 * 1024;

// Disk 1: E: from 1 MiB to 101 MiB, a volume in a folder from 101 MiB to
// 201 MiB, one without a mount point spanning disks 1 and 2; disk 0: C:.
std::vector<MountedVolumeFacts> machine() {
  return {
      {u"\\\\?\\Volume{c}\\", {u"C:\\"}, {{0, mib, 500 * mib}}},
      {u"\\\\?\\Volume{e}\\", {u"D:\\data\\", u"E:\\"}, {{1, mib, 100 * mib}}},
      {u"\\\\?\\Volume{m}\\", {u"D:\\mnt\\"}, {{1, 101 * mib, 100 * mib}}},
      {u"\\\\?\\Volume{s}\\", {}, {{2, 0, 50 * mib}, {1, 300 * mib, 10 * mib}}},
      {u"\\\\?\\Volume{cd}\\", {u"F:\\"}, {}},  // its extents are not known
  };
}

TEST(VolumesOverSectors, AreThoseSharingAByteWithAWrittenSectorOnThatDisk) {
  struct Case {
    const char* what;
    std::uint32_t disk;
    std::vector<SectorSpan> spans;
    std::uint32_t sectorBytes;
    std::vector<std::size_t> found;
  };
  const std::uint64_t sectorsPerMib = mib / 512;
  const Case cases[] = {
      {"the partition table alone", 1, {{0, 1}}, 512, {}},
      {"the sector just before E:", 1, {{sectorsPerMib - 1, 1}}, 512, {}},
      {"E:'s boot sector", 1, {{sectorsPerMib, 16}}, 512, {1}},
      {"the same on the other disk", 0, {{sectorsPerMib, 16}}, 512, {0}},
      {"E:'s last sector", 1, {{101 * sectorsPerMib - 1, 1}}, 512, {1}},
      {"a span across the end of E: into the next", 1, {{101 * sectorsPerMib - 1, 2}}, 512, {1, 2}},
      {"the second extent of a spanned volume", 1, {{300 * sectorsPerMib + 7, 1}}, 512, {3}},
      {"just past the spanned volume", 1, {{310 * sectorsPerMib, 8}}, 512, {}},
      {"several spans", 1, {{0, 1}, {sectorsPerMib, 1}, {150 * sectorsPerMib, 1}}, 512, {1, 2}},
      {"4K sectors", 1, {{mib / 4096, 2}}, 4096, {1}},
      {"an empty span", 1, {{sectorsPerMib, 0}}, 512, {}},
      {"a span at the far end of the numbers", 1, {{std::numeric_limits<std::uint64_t>::max() - 1, 1}}, 512, {}},
      {"no disk has it", 7, {{sectorsPerMib, 16}}, 512, {}},
  };
  const std::vector<MountedVolumeFacts> volumes = machine();
  for (const Case& c : cases) EXPECT_EQ(volumesOverSectors(volumes, c.disk, c.spans, c.sectorBytes), c.found) << c.what;
}

TEST(VolumesOverSectors, AnExtentReachingTheEndOfTheNumbersStillOverlaps) {
  const std::vector<MountedVolumeFacts> volumes{
      {u"v", {}, {{1, std::numeric_limits<std::uint64_t>::max() - 10, 100}}}};
  const SectorSpan last{std::numeric_limits<std::uint64_t>::max() / 512, 1};
  EXPECT_EQ(volumesOverSectors(volumes, 1, std::span(&last, 1), 512), std::vector<std::size_t>{0});
}

TEST(VolumeShownName, IsTheDriveLetterElseTheMountFolderElseTheGuidPath) {
  const std::vector<MountedVolumeFacts> volumes = machine();
  EXPECT_EQ(volumeShownName(volumes[1]), u"E:");
  EXPECT_EQ(volumeShownName(volumes[2]), u"D:\\mnt\\");
  EXPECT_EQ(volumeShownName(volumes[3]), u"\\\\?\\Volume{s}\\");
}

// Holds what it is told to, refusing the volumes named in `refused`.
class FakeVolumes final : public MountedVolumes {
 public:
  std::vector<MountedVolumeFacts> list() override { return machine(); }
  bool hold(const MountedVolumeFacts& volume) override {
    if (refused.contains(volume.guidPath)) return false;
    held.push_back(volume.guidPath);
    return true;
  }
  void releaseAll() override {
    held.clear();
    ++releases;
  }

  std::set<std::u16string> refused;
  std::vector<std::u16string> held;
  int releases = 0;
};

TEST(HoldVolumesOver, HoldsEveryVolumeOverTheSectorsAndNoOther) {
  FakeVolumes volumes;
  const SectorSpan spans[] = {{0, 1}, {2048, 16}, {101 * 2048, 1}};
  EXPECT_EQ(holdVolumesOver(volumes, 1, spans, 512), std::nullopt);
  EXPECT_EQ(volumes.held, (std::vector<std::u16string>{u"\\\\?\\Volume{e}\\", u"\\\\?\\Volume{m}\\"}));
  EXPECT_EQ(volumes.releases, 0);
}

TEST(HoldVolumesOver, AVolumeThatWillNotBeHeldIsNamedAndNothingStaysHeld) {
  FakeVolumes volumes;
  volumes.refused = {u"\\\\?\\Volume{m}\\"};
  const SectorSpan spans[] = {{2048, 16}, {101 * 2048, 1}};
  EXPECT_EQ(holdVolumesOver(volumes, 1, spans, 512), u"D:\\mnt\\");
  EXPECT_TRUE(volumes.held.empty());
  EXPECT_EQ(volumes.releases, 1);
}

}  // namespace
}  // namespace orvicel
