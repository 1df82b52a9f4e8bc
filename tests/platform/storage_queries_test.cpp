// The system's answers about where paths are stored. Only Windows answers
// (under Wine in the tests); elsewhere every query finds nothing.
#include "platform/storage_queries.h"

#include <gtest/gtest.h>

namespace orvicel::platform {
namespace {

#ifdef _WIN32
TEST(StorageQueries, TheSystemDriveIsAnsweredFor) {
  const auto absolute = absolutePath(u"relative\\name");
  ASSERT_TRUE(absolute);
  EXPECT_TRUE(absolute->ends_with(u"\\relative\\name"));
  EXPECT_EQ((*absolute)[1], u':');

  const auto mountPoint = volumeMountPoint(u"C:\\windows\\system32");
  ASSERT_TRUE(mountPoint);
  EXPECT_EQ(*mountPoint, u"C:\\");
  const auto volume = volumeGuidPath(*mountPoint);
  ASSERT_TRUE(volume);
  EXPECT_TRUE(volume->starts_with(u"\\\\?\\Volume{"));
  EXPECT_FALSE(isRemoteRoot(u"C:\\"));
  const auto device = dosDeviceTarget(u'C');
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->empty());
}
#else
TEST(StorageQueries, OnlyWindowsAnswers) {
  EXPECT_FALSE(absolutePath(u"relative"));
  EXPECT_FALSE(dosDeviceTarget(u'C'));
  EXPECT_FALSE(volumeMountPoint(u"/"));
  EXPECT_FALSE(volumeGuidPath(u"/"));
  EXPECT_FALSE(volumeDiskNumbers(u"/"));
  EXPECT_FALSE(isRemoteRoot(u"/"));
}
#endif

}  // namespace
}  // namespace orvicel::platform
