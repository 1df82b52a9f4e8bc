// A physical drive's readable name and size from what the storage stack
// answers: the device descriptor (vendor and product texts, bus type), the
// drive geometry and the device length. Pure: the Win32 queries hand their
// answers in as bytes, so every offset in them is checked here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/drive_queries.h"

namespace orvicel {

// Bus types of the storage device descriptor that the classification uses.
enum class StorageBus : std::uint32_t {
  unknown = 0,
  usb = 7,
  sd = 12,
  mmc = 13,
  nvme = 17,
};

// The fields of a storage device descriptor as returned: texts only when
// their offset is non-zero and inside the bytes, each up to its zero (or
// the end of the bytes).
struct DeviceDescriptor {
  std::uint32_t busType = 0;
  std::optional<std::string> vendor;
  std::optional<std::string> product;
};

// Nothing when fewer bytes came back than the fixed part (up to the bus type).
std::optional<DeviceDescriptor> parseDeviceDescriptor(std::span<const std::uint8_t> returned);

// The name the drive list shows: vendor and product joined by a space, with
// control and 8-bit bytes dropped, runs of spaces cut to one and the
// characters a file name cannot hold made spaces; "USB / EXTERNAL DRIVE
// [size]" when nothing readable is left.
std::u16string driveName(const DeviceDescriptor& descriptor, std::uint64_t sizeBytes);

// The name of a drive whose descriptor could not be read.
std::u16string unnamedDriveName(int driveNumber);

// The drive geometry as the system reports it.
using DriveGeometryAnswer = platform::DriveGeometryFacts;

struct DriveSize {
  std::uint64_t bytes = 0;
  std::uint64_t sectors = 0;
};

// The device length when known, else the geometry's product (0 when it
// overflows); sectors only with a known sector size.
DriveSize driveSize(std::optional<std::uint64_t> length, std::optional<DriveGeometryAnswer> geometry);

// The sector size a drive reports, or 512 when it reports none.
std::uint32_t driveSectorSize(std::optional<DriveGeometryAnswer> geometry);

// The sector at which a partition starts, from its byte offset, in the
// drive's own sectors.
std::uint64_t partitionStartSector(std::uint64_t startingOffset, std::uint32_t bytesPerSector);

}  // namespace orvicel
