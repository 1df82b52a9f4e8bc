// What a path names, judged by its text alone: a raw Windows device or an
// image file.
#pragma once

#include <string_view>

namespace orvicel::platform {

enum class DeviceKind {
  imageFile,      // any other path: a disk or volume image in a file
  volume,         // \\.\X:
  physicalDrive,  // \\.\PhysicalDrive<N>
  opticalDrive,   // \\.\CDRom<N>
};

// Case-insensitive, and '/' is accepted wherever '\' is, as Windows does.
DeviceKind classifyDevicePath(std::u16string_view path);

}  // namespace orvicel::platform
