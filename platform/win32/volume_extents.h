// Where a volume lies on the disks, as the volume manager says.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/mounted_volumes.h"

namespace orvicel::platform::win32 {

// `volumeGuidPath` is "\\?\Volume{GUID}\" (with or without the backslash).
std::optional<std::vector<VolumeExtent>> volumeExtents(std::u16string_view volumeGuidPath);

}  // namespace orvicel::platform::win32
