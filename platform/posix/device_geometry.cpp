#include "platform/device_geometry.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace orvicel::platform {

// On posix the descriptor itself tells a block device from an image file,
// whatever the path looked like.
DeviceGeometry prepareDevice(const File& device, DeviceKind) {
  const int fd = static_cast<int>(device.nativeHandle());
  DeviceGeometry geometry;
  struct stat info {};
  if (fstat(fd, &info) != 0) return geometry;
  if (!S_ISBLK(info.st_mode)) {
    geometry.sizeInBytes = static_cast<uint64_t>(info.st_size);
    return geometry;
  }
  uint64_t bytes = 0;
  if (ioctl(fd, BLKGETSIZE64, &bytes) == 0) geometry.sizeInBytes = bytes;
  int sectorBytes = 0;
  if (ioctl(fd, BLKSSZGET, &sectorBytes) == 0 && sectorBytes > 0) {
    geometry.bytesPerSector = static_cast<uint32_t>(sectorBytes);
  }
  return geometry;
}

}  // namespace orvicel::platform
