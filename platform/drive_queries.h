// What the system's storage stack answers about a physical drive or a
// drive letter, as raw facts; the disk layer decides what they mean
// (disk/drives). Only Windows has answers; elsewhere every query finds
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvicel::platform {

struct DriveGeometryFacts {
  std::uint64_t cylinders = 0;
  std::uint32_t tracksPerCylinder = 0;
  std::uint32_t sectorsPerTrack = 0;
  std::uint32_t bytesPerSector = 0;
};

// A device node's hardware id (its first), description and service,
// lower-case UTF-8.
struct DeviceNodeStrings {
  std::string hardwareId;
  std::string description;
  std::string service;
};

struct PhysicalDriveAnswers {
  bool opened = false;
  std::optional<DriveGeometryFacts> geometry;
  std::optional<std::uint64_t> length;
  // The storage device descriptor as returned (at most 1 KiB); empty when
  // the query failed.
  std::vector<std::uint8_t> descriptor;
  bool deviceNumberKnown = false;
  // The disk's device node and its parents; nothing when the node of the
  // drive's device number was not found.
  std::optional<std::vector<DeviceNodeStrings>> nodes;
};

// "\\.\PhysicalDrive<n>", or "\\.\CDRom<n>" for an optical drive.
PhysicalDriveAnswers askPhysicalDrive(int driveNumber, bool optical);

// The physical drive number of the volume of a drive letter.
std::optional<int> diskNumberOfVolume(char letter);

// The byte offset at which the partition of a drive letter starts.
std::optional<std::uint64_t> volumePartitionOffset(char letter);

}  // namespace orvicel::platform
