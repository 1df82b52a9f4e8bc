/*
 * Without a Windows storage stack, each query returns an empty result: an unopened
 * PhysicalDriveAnswers or an empty optional.
 */
#include "platform/drive_queries.h"

namespace orvicel::platform {

PhysicalDriveAnswers askPhysicalDrive(int /*driveNumber*/, bool /*optical*/) { return {}; }

std::optional<int> diskNumberOfVolume(char /*letter*/) { return std::nullopt; }

std::optional<std::uint64_t> volumePartitionOffset(char /*letter*/) { return std::nullopt; }

}  // namespace orvicel::platform
