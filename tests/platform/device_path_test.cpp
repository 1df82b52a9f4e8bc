/*
 * Sorts a device path into a physical drive, an optical drive, a volume or an image file from its
 * text alone. It takes either slash style in the prefix and any letter case, and requires the
 * device number or drive letter to complete the name. Anything else, including the empty path, is
 * treated as an image file.
 */
#include "platform/device_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf.h"

namespace orvicel::platform {
namespace {

// A path and the kind its text must be classified as.
struct PathCase {
  std::u16string_view path;
  DeviceKind kind;
};

// A physical drive needs digits after its name, an optical drive likewise, and a volume is a
// single letter with a colon.
const PathCase pathCases[] = {
    {u"\\\\.\\PhysicalDrive0", DeviceKind::physicalDrive},
    {u"\\\\.\\physicaldrive12", DeviceKind::physicalDrive},
    {u"//./PHYSICALDRIVE3", DeviceKind::physicalDrive},
    {u"\\\\.\\CDRom0", DeviceKind::opticalDrive},
    {u"\\\\.\\cdrom7", DeviceKind::opticalDrive},
    {u"\\\\.\\C:", DeviceKind::volume},
    {u"\\\\.\\z:", DeviceKind::volume},
    // Near misses are files, which is what Windows would open them as.
    {u"\\\\.\\PhysicalDrive", DeviceKind::imageFile},
    {u"\\\\.\\PhysicalDrive1x", DeviceKind::imageFile},
    {u"\\\\.\\PhysicalDrive-1", DeviceKind::imageFile},
    {u"\\\\.\\CDRom", DeviceKind::imageFile},
    {u"\\\\.\\C:\\", DeviceKind::imageFile},
    {u"\\\\.\\C", DeviceKind::imageFile},
    {u"\\\\.\\1:", DeviceKind::imageFile},
    {u"\\\\?\\C:", DeviceKind::imageFile},
    {u"\\\\server\\share\\disk.img", DeviceKind::imageFile},
    {u"C:\\images\\PhysicalDrive0", DeviceKind::imageFile},
    {u"C:", DeviceKind::imageFile},
    {u"/tmp/disk.img", DeviceKind::imageFile},
    {u"", DeviceKind::imageFile},
};

// Each path is classified with the path traced in UTF-8, so a failure shows which entry broke.
TEST(DevicePath, NamesAreClassifiedByTheirText) {
  for (const PathCase& c : pathCases) {
    SCOPED_TRACE(utf16ToUtf8(c.path));
    EXPECT_EQ(classifyDevicePath(c.path), c.kind);
  }
}

}  // namespace
}  // namespace orvicel::platform
