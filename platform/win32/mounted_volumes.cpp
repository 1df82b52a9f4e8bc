#include "platform/mounted_volumes.h"

#include <windows.h>
#include <winioctl.h>

#include <array>
#include <utility>

#include "platform/win32/volume_extents.h"
#include "platform/win32/wide_text.h"

namespace orvicel::platform {
namespace {

// Another program closing its files may free the volume a moment later;
// longer waits would leave the user staring at a frozen window.
constexpr int lockTries = 5;
constexpr DWORD lockRetryMilliseconds = 200;
// More volumes than this on one machine are not met; the walk stops there.
constexpr int maxVolumes = 1024;
constexpr DWORD mountPointChars = 32768;

std::vector<std::u16string> mountPointsOf(const wchar_t* guidPath) {
  std::vector<wchar_t> names(mountPointChars, L'\0');
  DWORD returned = 0;
  if (!GetVolumePathNamesForVolumeNameW(guidPath, names.data(), mountPointChars - 1, &returned)) return {};
  names.back() = L'\0';
  std::vector<std::u16string> points;
  // A list of strings ended by an empty one.
  for (const wchar_t* name = names.data(); *name != L'\0' && name < names.data() + names.size(); name += wcslen(name) + 1)
    points.push_back(win32::fromWide(name));
  return points;
}

bool control(HANDLE volume, DWORD code) {
  DWORD returned = 0;
  return DeviceIoControl(volume, code, nullptr, 0, nullptr, 0, &returned, nullptr) != FALSE;
}

}  // namespace

std::vector<MountedVolumeFacts> mountedVolumes() {
  std::vector<MountedVolumeFacts> volumes;
  std::array<wchar_t, MAX_PATH + 1> name{};
  const HANDLE walk = FindFirstVolumeW(name.data(), MAX_PATH);
  if (walk == INVALID_HANDLE_VALUE) return volumes;
  do {
    name.back() = L'\0';
    MountedVolumeFacts facts;
    facts.guidPath = win32::fromWide(name.data());
    facts.mountPoints = mountPointsOf(name.data());
    facts.extents = win32::volumeExtents(facts.guidPath).value_or(std::vector<VolumeExtent>{});
    volumes.push_back(std::move(facts));
  } while (volumes.size() < maxVolumes && FindNextVolumeW(walk, name.data(), MAX_PATH));
  FindVolumeClose(walk);
  return volumes;
}

VolumeHold VolumeHold::lockAndDismount(std::u16string_view guidPath) {
  std::u16string_view device = guidPath;
  if (device.ends_with(u'\\')) device.remove_suffix(1);  // the volume itself, not its root folder
  const auto wide = win32::widePath(device);
  if (!wide.ok()) return {};
  const HANDLE volume = CreateFileW(wide.value().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (volume == INVALID_HANDLE_VALUE) return {};
  VolumeHold hold(reinterpret_cast<NativeHandle>(volume));
  bool locked = false;
  for (int attempt = 0; attempt < lockTries && !locked; ++attempt) {
    if (attempt != 0) Sleep(lockRetryMilliseconds);
    locked = control(volume, FSCTL_LOCK_VOLUME);
  }
  // On either failure `hold` closes the handle on its way out (an unlock
  // of a volume not locked is refused harmlessly).
  if (!locked || !control(volume, FSCTL_DISMOUNT_VOLUME)) return {};
  return hold;
}

VolumeHold::VolumeHold(VolumeHold&& other) noexcept : handle_(std::exchange(other.handle_, noHandle)) {}

VolumeHold& VolumeHold::operator=(VolumeHold&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = std::exchange(other.handle_, noHandle);
  }
  return *this;
}

VolumeHold::~VolumeHold() { release(); }

void VolumeHold::release() {
  if (handle_ == noHandle) return;
  const auto volume = reinterpret_cast<HANDLE>(std::exchange(handle_, noHandle));
  control(volume, FSCTL_UNLOCK_VOLUME);
  CloseHandle(volume);
}

}  // namespace orvicel::platform
