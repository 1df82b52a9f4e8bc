#include "platform/storage_queries.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/win32/wide_text.h"

namespace orvicel::platform {
namespace {

// Long enough for any path the system takes in its "\\?\" form.
constexpr DWORD longPathChars = 32768;
// A volume spanning more disks than this is not one a recovery meets.
constexpr DWORD maxExtents = 32;

// Calls `query` with a buffer of `chars` wide characters; the text it left
// there, or nothing when it failed.
template <typename Query>
std::optional<std::u16string> wideAnswer(DWORD chars, Query query) {
  std::vector<wchar_t> buffer(chars, L'\0');
  if (!query(buffer.data(), chars)) return std::nullopt;
  buffer.back() = L'\0';
  return win32::fromWide(buffer.data());
}

}  // namespace

std::optional<std::u16string> absolutePath(std::u16string_view path) {
  const auto wide = win32::widePath(path);
  if (!wide.ok()) return std::nullopt;
  return wideAnswer(longPathChars, [&](wchar_t* out, DWORD chars) {
    const DWORD length = GetFullPathNameW(wide.value().c_str(), chars, out, nullptr);
    return length != 0 && length < chars;
  });
}

std::optional<std::u16string> dosDeviceTarget(char16_t letter) {
  const wchar_t device[] = {static_cast<wchar_t>(letter), L':', L'\0'};
  // The first of the names the letter stands for; the list ends with two NULs.
  return wideAnswer(longPathChars, [&](wchar_t* out, DWORD chars) { return QueryDosDeviceW(device, out, chars) != 0; });
}

std::optional<std::u16string> volumeMountPoint(std::u16string_view path) {
  const auto wide = win32::widePath(path);
  if (!wide.ok()) return std::nullopt;
  return wideAnswer(longPathChars, [&](wchar_t* out, DWORD chars) { return GetVolumePathNameW(wide.value().c_str(), out, chars) != 0; });
}

std::optional<std::u16string> volumeGuidPath(std::u16string_view mountPoint) {
  const auto wide = win32::widePath(mountPoint);
  if (!wide.ok()) return std::nullopt;
  return wideAnswer(MAX_PATH, [&](wchar_t* out, DWORD chars) {
    return GetVolumeNameForVolumeMountPointW(wide.value().c_str(), out, chars) != 0;
  });
}

std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view volumeGuidPath) {
  // The volume's device is its GUID path without the trailing backslash.
  std::u16string_view device = volumeGuidPath;
  if (device.ends_with(u'\\')) device.remove_suffix(1);
  const auto wide = win32::widePath(device);
  if (!wide.ok()) return std::nullopt;
  const HANDLE volume = CreateFileW(wide.value().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (volume == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::byte> answer(sizeof(VOLUME_DISK_EXTENTS) + maxExtents * sizeof(DISK_EXTENT));
  DWORD returned = 0;
  const BOOL asked = DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, answer.data(),
                                     static_cast<DWORD>(answer.size()), &returned, nullptr);
  CloseHandle(volume);
  if (!asked || returned < offsetof(VOLUME_DISK_EXTENTS, Extents)) return std::nullopt;
  const auto* extents = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(answer.data());
  const DWORD count = std::min<DWORD>(extents->NumberOfDiskExtents,
                                      static_cast<DWORD>((returned - offsetof(VOLUME_DISK_EXTENTS, Extents)) / sizeof(DISK_EXTENT)));
  std::vector<std::uint32_t> disks;
  for (DWORD i = 0; i < count; ++i) disks.push_back(extents->Extents[i].DiskNumber);
  return disks;
}

bool isRemoteRoot(std::u16string_view root) {
  const auto wide = win32::widePath(root);
  return wide.ok() && GetDriveTypeW(wide.value().c_str()) == DRIVE_REMOTE;
}

}  // namespace orvicel::platform
