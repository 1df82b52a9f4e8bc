/*
 * Answers volume questions through the system: the file system name of a path's root, a drive's
 * position on its disk from device queries on the raw volume, and the total size from the
 * free-space query. Each returns false or 0 when the system does not answer.
 */
#include "app/common/win32/volume_info.h"

#include <windows.h>
#include <winioctl.h>

#include <array>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "core/path_names.h"

namespace orvicel::win32 {
namespace {

// Fills result from an output-only device query and returns false when the call fails.
template <typename Result>
bool queryDevice(HANDLE device, DWORD code, Result& result) {
  DWORD returned = 0;
  return DeviceIoControl(device, code, nullptr, 0, &result, sizeof(result), &returned, nullptr) != 0;
}

}  // namespace

bool isNtfsVolume(std::u16string_view path) {
  std::array<char16_t, MAX_PATH> root{};
  const std::size_t rootLength = rootOfPath(path, root);
  // Refuses a missing root, and also a root with no room left for a terminator.
  if (rootLength == 0 || rootLength >= root.size()) return false;
  std::array<wchar_t, MAX_PATH + 1> fileSystem{};
  if (!GetVolumeInformationW(asWide(root.data()), nullptr, 0, nullptr, nullptr, nullptr, fileSystem.data(),
                             static_cast<DWORD>(fileSystem.size()))) {
    return false;
  }
  // Only the first four units are compared, ignoring case, so any name beginning with NTFS
  // matches.
  return CompareStringOrdinal(fileSystem.data(), 4, L"NTFS", 4, TRUE) == CSTR_EQUAL;
}

bool volumeGeometry(char16_t driveLetter, VolumeGeometry& geometry) {
  geometry.startSector = UINT64_MAX;
  // "C" gives \\.\C:, the volume device itself rather than its root folder.
  const std::wstring device = std::wstring(LR"(\\.\)") + static_cast<wchar_t>(driveLetter) + L':';
  const HANDLE volume = CreateFileW(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (volume == INVALID_HANDLE_VALUE) return false;

  DISK_GEOMETRY disk{};
  geometry.bytesPerSector = queryDevice(volume, IOCTL_DISK_GET_DRIVE_GEOMETRY, disk) && disk.BytesPerSector != 0
                                ? disk.BytesPerSector
                                : 512;
  PARTITION_INFORMATION_EX partitionEx{};
  PARTITION_INFORMATION partition{};
  if (queryDevice(volume, IOCTL_DISK_GET_PARTITION_INFO_EX, partitionEx)) {
    // An offset of 1048576 bytes with 512-byte sectors gives sector 2048. The EX query is tried
    // first, and the older one only when it fails.
    geometry.startSector = static_cast<std::uint64_t>(partitionEx.StartingOffset.QuadPart) / geometry.bytesPerSector;
  } else if (queryDevice(volume, IOCTL_DISK_GET_PARTITION_INFO, partition)) {
    geometry.startSector = static_cast<std::uint64_t>(partition.StartingOffset.QuadPart) / geometry.bytesPerSector;
  }
  STORAGE_DEVICE_NUMBER number{};
  if (queryDevice(volume, IOCTL_STORAGE_GET_DEVICE_NUMBER, number)) geometry.diskNumber = number.DeviceNumber;
  CloseHandle(volume);
  return true;
}

std::uint64_t fileSystemTotalBytes(std::u16string_view root) {
  const std::wstring path(root.begin(), root.end());
  ULARGE_INTEGER total{};
  if (!GetDiskFreeSpaceExW(path.c_str(), nullptr, &total, nullptr)) return 0;
  return total.QuadPart;
}

}  // namespace orvicel::win32
