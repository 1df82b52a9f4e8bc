// The volumes the system has mounted, as raw facts (where each lies on
// which disk), and the exclusive hold a program takes on one before it
// writes to the disk under it: the volume locked, so that nothing else
// opens or writes it, and dismounted, so that the file system drops what it
// cached of the sectors about to change. Only Windows mounts volumes we can
// hold; elsewhere there are none and every hold is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace orvicel::platform {

// A stretch of a volume on one disk, in bytes from the disk's start.
struct VolumeExtent {
  std::uint32_t disk = 0;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct MountedVolumeFacts {
  std::u16string guidPath;                   // "\\?\Volume{GUID}\"
  std::vector<std::u16string> mountPoints;   // "E:\", "C:\mnt\data\"; may be none
  std::vector<VolumeExtent> extents;         // empty when the system could not say
};

std::vector<MountedVolumeFacts> mountedVolumes();

// A volume held for as long as the object lives; the system mounts it
// again on its next use after the hold ends.
class VolumeHold {
 public:
  // Locks the volume (trying again briefly while other handles close) and
  // dismounts it; a hold that is not `held()` when either step fails.
  static VolumeHold lockAndDismount(std::u16string_view guidPath);

  VolumeHold() = default;
  VolumeHold(VolumeHold&& other) noexcept;
  VolumeHold& operator=(VolumeHold&& other) noexcept;
  VolumeHold(const VolumeHold&) = delete;
  VolumeHold& operator=(const VolumeHold&) = delete;
  ~VolumeHold();

  bool held() const { return handle_ != noHandle; }

 private:
  static constexpr NativeHandle noHandle = -1;
  explicit VolumeHold(NativeHandle handle) : handle_(handle) {}
  void release();

  NativeHandle handle_ = noHandle;
};

}  // namespace orvicel::platform
