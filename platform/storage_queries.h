// What the system answers about where a path is stored, as raw facts: the
// decision whether a folder lies on the volume or disk being recovered from
// is made from them in disk/drives/output_target. Only Windows has answers;
// elsewhere every query finds nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel::platform {

// The path made absolute against the current folder ("out" -> "C:\work\out").
std::optional<std::u16string> absolutePath(std::u16string_view path);

// What a drive letter names in the system's device namespace: "\??\C:\dir"
// for a SUBST drive, "\Device\HarddiskVolume3" for a volume,
// "\Device\LanmanRedirector\;Z:...\server\share" for a mapped share.
std::optional<std::u16string> dosDeviceTarget(char16_t letter);

// The root of the volume an absolute path lies on: "C:\", or the folder a
// volume is mounted in ("C:\mnt\data\").
std::optional<std::u16string> volumeMountPoint(std::u16string_view path);

// The volume mounted at a root: "\\?\Volume{GUID}\".
std::optional<std::u16string> volumeGuidPath(std::u16string_view mountPoint);

// The physical disks a volume ("\\?\Volume{GUID}\") lies on.
std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view volumeGuidPath);

// Whether the system takes a root ("Z:\") for a network drive.
bool isRemoteRoot(std::u16string_view root);

}  // namespace orvicel::platform
