/*
 * Builds a physical drive's record from the platform's answers. The size comes from the device
 * length or geometry. The name comes from the descriptor, or from the drive number when there is
 * none. The class comes from the descriptor and the device node chain.
 */
#include "disk/drives/physical_drive.h"

namespace orvicel {
namespace {

DriveClass classOf(const platform::PhysicalDriveAnswers& answers, const std::optional<DeviceDescriptor>& descriptor) {
  // Without a known device number, every class flag is false. Without a descriptor, the bus type
  // is 0 and vendor and product are empty, but the node chain is still used.
  if (!answers.deviceNumberKnown) return {};
  DriveAnswers facts;
  if (descriptor) {
    facts.busType = descriptor->busType;
    facts.vendor = descriptor->vendor.value_or("");
    facts.product = descriptor->product.value_or("");
  }
  facts.nodes = answers.nodes;
  return classifyDrive(facts);
}

}  // namespace

std::optional<PhysicalDiskRecord> physicalDiskRecord(int driveNumber, const platform::PhysicalDriveAnswers& answers) {
  if (!answers.opened) return std::nullopt;
  const DriveSize size = driveSize(answers.length, answers.geometry);
  // A descriptor counts only when more than its fixed part came back.
  constexpr std::size_t fixedPartBytes = 37;
  const std::optional<DeviceDescriptor> descriptor =
      answers.descriptor.size() > fixedPartBytes ? parseDeviceDescriptor(answers.descriptor) : std::nullopt;
  if (!descriptor && size.bytes == 0) return std::nullopt;
  const std::u16string name = descriptor ? driveName(*descriptor, size.bytes) : unnamedDriveName(driveNumber);
  return makePhysicalDiskRecord(driveNumber, name, driveSectorSize(answers.geometry), size, classOf(answers, descriptor));
}

std::optional<PhysicalDiskRecord> describePhysicalDrive(int driveNumber, bool optical) {
  return physicalDiskRecord(driveNumber, platform::askPhysicalDrive(driveNumber, optical));
}

std::optional<std::uint64_t> partitionStartSectorOfVolume(char letter) {
  const std::optional<int> disk = platform::diskNumberOfVolume(letter);
  const std::optional<std::uint64_t> offset = platform::volumePartitionOffset(letter);
  if (!disk || !offset) return std::nullopt;
  const platform::PhysicalDriveAnswers answers = platform::askPhysicalDrive(*disk, false);
  // When the drive reports no geometry or a zero sector size, the offset is divided by 512.
  return partitionStartSector(*offset, driveSectorSize(answers.geometry));
}

}  // namespace orvicel
