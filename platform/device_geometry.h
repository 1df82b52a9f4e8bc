// What the system tells about an opened device or image file. Implemented once
// per system; openSectorDevice() asks it once, when the device is opened.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/device_path.h"
#include "platform/file.h"

namespace orvicel::platform {

struct DeviceGeometry {
  std::optional<uint64_t> sizeInBytes;
  uint32_t bytesPerSector = 512;
};

// Also readies a raw device for reading every sector it has.
DeviceGeometry prepareDevice(const File& device, DeviceKind kind);

// Whether the device opened with `opened` is still there, asked of the
// system anew: 0 when it answers, else the system's error (a drive whose
// size fell to nothing has lost its medium).
uint32_t devicePresenceError(const File& device, DeviceKind kind, const DeviceGeometry& opened);

}  // namespace orvicel::platform
