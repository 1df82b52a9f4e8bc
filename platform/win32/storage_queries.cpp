#include "platform/storage_queries.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/win32/volume_extents.h"
#include "platform/win32/wide_text.h"

namespace orvicel::platform {
namespace {

// Long enough for any path the system takes in its "\\?\" form.
constexpr DWORD longPathChars = 32768;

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
  const auto extents = win32::volumeExtents(volumeGuidPath);
  if (!extents) return std::nullopt;
  std::vector<std::uint32_t> disks;
  for (const VolumeExtent& extent : *extents) disks.push_back(extent.disk);
  return disks;
}

bool isRemoteRoot(std::u16string_view root) {
  const auto wide = win32::widePath(root);
  return wide.ok() && GetDriveTypeW(wide.value().c_str()) == DRIVE_REMOTE;
}

}  // namespace orvicel::platform
