// The system's mounted volumes and the hold a write takes on one. Only
// Windows answers (under Wine in the tests); elsewhere there is nothing to
// list and nothing is held.
#include "platform/mounted_volumes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/storage_queries.h"

namespace orvicel::platform {
namespace {

#ifdef _WIN32
TEST(MountedVolumes, TheSystemDrivesVolumeIsListedWithItsLetter) {
  const auto systemVolume = volumeGuidPath(u"C:\\");
  ASSERT_TRUE(systemVolume);
  const std::vector<MountedVolumeFacts> volumes = mountedVolumes();
  const auto found = std::ranges::find(volumes, *systemVolume, &MountedVolumeFacts::guidPath);
  ASSERT_NE(found, volumes.end());
  EXPECT_NE(std::ranges::find(found->mountPoints, u"C:\\"), found->mountPoints.end());
}

// Real volumes are not locked here: dismounting the prefix's own drives
// would pull them from under the test run.
TEST(VolumeHold, AVolumeThatDoesNotExistIsNotHeld) {
  EXPECT_FALSE(VolumeHold::lockAndDismount(u"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\").held());
  EXPECT_FALSE(VolumeHold::lockAndDismount(u"").held());
}
#else
TEST(MountedVolumes, NoneAreListedAndNoneHeld) {
  EXPECT_TRUE(mountedVolumes().empty());
  EXPECT_FALSE(VolumeHold::lockAndDismount(u"/").held());
}
#endif

}  // namespace
}  // namespace orvicel::platform
