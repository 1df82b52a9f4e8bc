#include "platform/device_geometry.h"

#include <windows.h>
#include <winioctl.h>

#include <cstddef>

namespace orvicel::platform {
namespace {

// Asks a device driver a question without input; the answer counts only when
// at least `minimumBytes` of it came back.
template <typename Answer>
std::optional<Answer> askDevice(HANDLE device, DWORD controlCode, DWORD minimumBytes = sizeof(Answer)) {
  Answer answer{};
  DWORD returned = 0;
  if (!DeviceIoControl(device, controlCode, nullptr, 0, &answer, sizeof answer, &returned, nullptr) ||
      returned < minimumBytes) {
    return std::nullopt;
  }
  return answer;
}

std::optional<DISK_GEOMETRY_EX> driveGeometry(HANDLE device) {
  // Partition and detection data follow the fixed part only for some drives.
  return askDevice<DISK_GEOMETRY_EX>(device, IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, offsetof(DISK_GEOMETRY_EX, Data));
}

std::optional<uint64_t> deviceSize(HANDLE device, const std::optional<DISK_GEOMETRY_EX>& drive) {
  if (const auto length = askDevice<GET_LENGTH_INFORMATION>(device, IOCTL_DISK_GET_LENGTH_INFO)) {
    return static_cast<uint64_t>(length->Length.QuadPart);
  }
  if (drive) return static_cast<uint64_t>(drive->DiskSize.QuadPart);
  return std::nullopt;
}

uint32_t deviceSectorSize(HANDLE device, const std::optional<DISK_GEOMETRY_EX>& drive) {
  if (drive && drive->Geometry.BytesPerSector != 0) return drive->Geometry.BytesPerSector;
  const auto geometry = askDevice<DISK_GEOMETRY>(device, IOCTL_DISK_GET_DRIVE_GEOMETRY);
  if (geometry && geometry->BytesPerSector != 0) return geometry->BytesPerSector;
  return DeviceGeometry{}.bytesPerSector;
}

}  // namespace

DeviceGeometry prepareDevice(const File& device, DeviceKind kind) {
  const HANDLE handle = reinterpret_cast<HANDLE>(device.nativeHandle());
  DeviceGeometry geometry;
  if (kind == DeviceKind::imageFile) {
    LARGE_INTEGER bytes{};
    if (GetFileSizeEx(handle, &bytes)) geometry.sizeInBytes = static_cast<uint64_t>(bytes.QuadPart);
    return geometry;
  }
  if (kind == DeviceKind::volume) {
    // A damaged or unknown file system may claim less than the volume holds,
    // and reads beyond its claim would fail. Drivers that set no such limit
    // refuse the request, which changes nothing.
    DWORD returned = 0;
    DeviceIoControl(handle, FSCTL_ALLOW_EXTENDED_DASD_IO, nullptr, 0, nullptr, 0, &returned, nullptr);
  }
  const auto drive = driveGeometry(handle);
  geometry.sizeInBytes = deviceSize(handle, drive);
  geometry.bytesPerSector = deviceSectorSize(handle, drive);
  return geometry;
}

uint32_t devicePresenceError(const File& device, DeviceKind kind, const DeviceGeometry&) {
  const HANDLE handle = reinterpret_cast<HANDLE>(device.nativeHandle());
  if (kind == DeviceKind::imageFile) {
    LARGE_INTEGER bytes{};
    return GetFileSizeEx(handle, &bytes) ? 0 : GetLastError();
  }
  // The storage stack's own question whether the medium can be reached;
  // a driver that does not know it answers with an error that is no
  // sign of a device gone, which the caller tells apart.
  DWORD returned = 0;
  return DeviceIoControl(handle, IOCTL_STORAGE_CHECK_VERIFY2, nullptr, 0, nullptr, 0, &returned, nullptr)
             ? 0
             : GetLastError();
}

}  // namespace orvicel::platform
