/*
 * On posix no mounted volumes are listed and lockAndDismount gives an empty hold; moves still pass
 * handle_ on and leave noHandle behind.
 */
#include "platform/mounted_volumes.h"

#include <utility>

namespace orvicel::platform {

std::vector<MountedVolumeFacts> mountedVolumes() { return {}; }

VolumeHold VolumeHold::lockAndDismount(std::u16string_view /*guidPath*/) { return {}; }

VolumeHold::VolumeHold(VolumeHold&& other) noexcept : handle_(std::exchange(other.handle_, noHandle)) {}

VolumeHold& VolumeHold::operator=(VolumeHold&& other) noexcept {
  // A self-move is skipped, so the handle stays in place.
  if (this != &other) handle_ = std::exchange(other.handle_, noHandle);
  return *this;
}

VolumeHold::~VolumeHold() = default;

}  // namespace orvicel::platform
