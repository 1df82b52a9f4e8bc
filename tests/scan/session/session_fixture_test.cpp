// A session saved by the 64-bit Linux build (tests/fixtures/make-session-
// mbr-disk.sh) loads in every build: same lists, same names, same position,
// on the volume it names in the middle of its disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "filesystems/store/scan_entry_list.h"
#include "scan/session/session_restore.h"
#include "tests/scan/session/session_test_support.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

const std::u16string sessionPath() { return test::toUtf16(test::buildPath("fixtures/session-mbr-disk.ovs")); }

std::vector<std::u16string> lostNames(Exploration& exploration) {
  const std::lock_guard entries(exploration.lists.entryListLock);
  std::vector<std::u16string> names;
  const DynList& list = exploration.lists.entryList;
  for (std::uint64_t i = 0; i < scanEntryCount(list); ++i) {
    const std::uint32_t handle = readScanEntry(list, i).name.get();
    if (const auto name = exploration.lists.lostNames.find(handle); handle > 1 && name) names.emplace_back(*name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SessionFixture, ASessionOfTheLinux64BuildLoadsInThisOne) {
  const SessionTrailerRead peek = peekSessionFile(sessionPath());
  ASSERT_TRUE(peek.trailer);
  ASSERT_EQ(peek.problem, SessionTrailerProblem::none);
  const auto place = sessionVolumePlace(*peek.trailer);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->startSector, 18432u);
  EXPECT_EQ(place->sectorCount, 6144u);

  SourceWithVolume disk;
  ASSERT_EQ(disk.source.allocSectorBuffers(), BufferAllocation::allocated);
  ASSERT_TRUE(mountVolume(disk.volume, {.where = {.startSector = place->startSector, .sectorCount = place->sectorCount, .imagePath = test::toUtf16(test::fixtureImage("mbr-disk"))}}).mounted);
  Exploration exploration;
  test::SilentProgress progress;
  const SessionRestore restore = restoreSession(sessionPath(), disk.volume, exploration, progress);
  ASSERT_EQ(restore.result, SessionRestoreResult::restored);
  const DeepScanPosition position = sessionScanPosition(*restore.trailer);
  // Stopped at the first run that ended past sector 1200.
  EXPECT_EQ(position.nextSector, 2421u);
  EXPECT_EQ(position.currentCluster, 2342u);
  EXPECT_EQ(exploration.control.lostCount.load(), 3u);
  EXPECT_EQ(scanEntryCount(exploration.lists.rawList), 2u);
  // The lost folder "Old stuff", found before the stop, with what it held.
  EXPECT_EQ(lostNames(exploration), (std::vector<std::u16string>{u"_ested", u"_one.bin", u"_otes.txt"}));
  disk.source.closeSource();
}

}  // namespace
}  // namespace orvicel
