#include "platform/device_geometry.h"

#include <linux/fs.h>
#include <cerrno>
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

uint32_t devicePresenceError(const File& device, DeviceKind, const DeviceGeometry& opened) {
  const int fd = static_cast<int>(device.nativeHandle());
  struct stat info {};
  // A file behind a FUSE or network mount whose server went away fails here.
  if (fstat(fd, &info) != 0) return static_cast<uint32_t>(errno);
  if (!S_ISBLK(info.st_mode)) return 0;
  uint64_t bytes = 0;
  if (ioctl(fd, BLKGETSIZE64, &bytes) != 0) return static_cast<uint32_t>(errno);
  // The kernel keeps the node of an unplugged disk open with no sectors.
  return bytes == 0 && opened.sizeInBytes.value_or(0) != 0 ? ENOMEDIUM : 0;
}

}  // namespace orvicel::platform
