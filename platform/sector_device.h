// A source of sectors: a physical drive, a volume, an optical drive or an
// image file. The scanning layers read through this interface only, so tests
// can put devices of their own behind it (bad sectors, disconnects).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/device_path.h"
#include "platform/io_status.h"
#include "platform/system_result.h"

namespace orvicel::platform {

enum class DeviceAccess {
  readOnly,   // the default: recovery never writes to its source
  readWrite,  // only for repairs the user asked for; no other handle may have the device open
};

class SectorDevice {
 public:
  virtual ~SectorDevice() = default;

  // Reads at a byte offset. A read that reaches the end of the device is ok
  // and transfers fewer bytes. Raw devices want offset and length in whole
  // sectors and a buffer from PageMemory.
  virtual IoStatus readAt(uint64_t offset, std::span<std::byte> buffer) = 0;
  // A write that would reach past the end of the device fails whole.
  virtual IoStatus writeAt(uint64_t offset, std::span<const std::byte> data) = 0;

  // Empty when the system cannot tell.
  virtual std::optional<uint64_t> sizeInBytes() const = 0;
  // Asks the system anew whether the device is still there: 0 when it
  // answers as it did when opened, else the system's error. A device that
  // went away may fail its reads as bad sectors do; this tells them apart.
  virtual uint32_t presenceError() const { return 0; }
  // 512 for image files and whenever the device reports nothing usable.
  virtual uint32_t bytesPerSector() const = 0;
  virtual DeviceKind kind() const = 0;
  virtual DeviceAccess access() const = 0;
  // Ends the reads other threads have pending (a scan blocked on a device
  // that stopped answering), where the system can; false otherwise. Devices
  // whose reads always end by themselves have nothing to cancel.
  virtual bool cancelPendingReads() { return false; }
  // Reads from now on bypass the system's cache where it can (see
  // File::setUncachedReads); a device that cannot stays as it is.
  virtual void preferUncachedReads(bool) {}
};

// The kind comes from classifyDevicePath().
SystemResult<std::unique_ptr<SectorDevice>> openSectorDevice(std::u16string_view path,
                                                             DeviceAccess access = DeviceAccess::readOnly);

}  // namespace orvicel::platform
