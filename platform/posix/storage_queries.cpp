/*
 * Every storage query finds nothing here: each optional comes back empty whatever its argument,
 * and isRemoteRoot answers false for any root.
 */
#include "platform/storage_queries.h"

namespace orvicel::platform {

std::optional<std::u16string> absolutePath(std::u16string_view /*path*/) { return std::nullopt; }
std::optional<std::u16string> dosDeviceTarget(char16_t /*letter*/) { return std::nullopt; }
std::optional<std::u16string> volumeMountPoint(std::u16string_view /*path*/) { return std::nullopt; }
std::optional<std::u16string> volumeGuidPath(std::u16string_view /*mountPoint*/) { return std::nullopt; }
std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view /*volumeGuidPath*/) { return std::nullopt; }
// No root is ever taken for a network drive.
bool isRemoteRoot(std::u16string_view /*root*/) { return false; }

}  // namespace orvicel::platform
