// Whether a physical drive is an internal disk, an external USB drive or a
// flash medium, decided from the device's answers: its bus type, vendor and
// product, and the chain of device nodes from the disk up through its
// parents. Pure: the Win32 side gathers the answers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/drives/drive_description.h"

namespace orvicel {

// One device node's registry properties, lower-case UTF-8.
using DeviceNodeFacts = platform::DeviceNodeStrings;

struct DriveAnswers {
  std::uint32_t busType = 0;
  std::string vendor;
  std::string product;
  // The disk's node and then its parents, as far as the walk got; nothing
  // when the disk's node was not found.
  std::optional<std::vector<DeviceNodeFacts>> nodes;
};

struct DriveClass {
  bool usb = false;
  bool usbFlash = false;  // a USB drive that names no external-drive maker or bridge
  bool flash = false;     // USB flash, SD or MMC
  bool operator==(const DriveClass&) const = default;
};

DriveClass classifyDrive(const DriveAnswers& answers);

// Whether the node chain (the disk's node first) leads to USB storage: an
// NVMe or PCI disk never does; a node of the usbstor service or with a USB
// hardware id does; a chain that ends without one does not.
bool isUsbNodeChain(std::span<const DeviceNodeFacts> nodes);

// Whether any text (lower-case) names an external drive, enclosure or USB
// bridge. Keywords of three characters or fewer match only at the start of
// a word, so that "st1" finds "st1000lm035" but "lm" is not found in "film".
bool matchesExternalDriveKeyword(std::span<const std::string_view> texts);

}  // namespace orvicel
