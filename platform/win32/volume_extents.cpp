/*
 * Opens a volume's device by its GUID path and asks the volume manager which disk extents it
 * spans, turning each into a disk number, byte offset and length. The answer buffer has room for a
 * fixed number of extents, and only the entries that the returned byte count actually covers are
 * read, so a short answer yields fewer extents rather than a read past the data.
 */
#include "platform/win32/volume_extents.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>

#include "platform/win32/wide_text.h"

namespace orvicel::platform::win32 {
namespace {

// A volume spanning more disks than this is not one a recovery meets.
constexpr DWORD maxExtents = 32;

}  // namespace

std::optional<std::vector<VolumeExtent>> volumeExtents(std::u16string_view volumeGuidPath) {
  // The volume's device is its GUID path without the trailing backslash.
  std::u16string_view device = volumeGuidPath;
  if (device.ends_with(u'\\')) device.remove_suffix(1);
  const auto wide = widePath(device);
  if (!wide.ok()) return std::nullopt;
  // Desired access 0 opens the device for queries only, and the shared read and write modes let it
  // open while others use the volume.
  const HANDLE volume = CreateFileW(wide.value().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (volume == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::byte> answer(sizeof(VOLUME_DISK_EXTENTS) + maxExtents * sizeof(DISK_EXTENT));
  DWORD returned = 0;
  const BOOL asked = DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, answer.data(),
                                     static_cast<DWORD>(answer.size()), &returned, nullptr);
  CloseHandle(volume);
  // A reply too short to hold even the extent count counts as failure.
  if (!asked || returned < offsetof(VOLUME_DISK_EXTENTS, Extents)) return std::nullopt;
  const auto* extents = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(answer.data());
  // The count is whichever is smaller: the extents the count field claims, or the whole entries
  // the returned bytes hold. For example, a reply of offsetof plus two DISK_EXTENTs gives 2 even
  // if the field says 3.
  const DWORD count = std::min<DWORD>(extents->NumberOfDiskExtents,
                                      static_cast<DWORD>((returned - offsetof(VOLUME_DISK_EXTENTS, Extents)) / sizeof(DISK_EXTENT)));
  std::vector<VolumeExtent> found;
  for (DWORD i = 0; i < count; ++i) {
    const DISK_EXTENT& extent = extents->Extents[i];
    // Negative offsets or lengths have no unsigned meaning, so those extents are dropped.
    if (extent.StartingOffset.QuadPart < 0 || extent.ExtentLength.QuadPart < 0) continue;
    found.push_back({static_cast<std::uint32_t>(extent.DiskNumber), static_cast<std::uint64_t>(extent.StartingOffset.QuadPart),
                     static_cast<std::uint64_t>(extent.ExtentLength.QuadPart)});
  }
  return found;
}

}  // namespace orvicel::platform::win32
