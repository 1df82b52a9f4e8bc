#include "app/start_window/win32/device_notifications.h"

#include <dbt.h>

namespace orvicel::win32 {

namespace {

// GUID_DEVINTERFACE_DISK, spelt out: MinGW's headers declare it only with
// INITGUID in one unit of the program.
constexpr GUID diskInterface = {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

}  // namespace

DiskArrivalNotifications::DiskArrivalNotifications(HWND window) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof(filter);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = diskInterface;
  registration_ = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

DiskArrivalNotifications::~DiskArrivalNotifications() {
  if (registration_ != nullptr) UnregisterDeviceNotification(registration_);
}

bool changesDriveList(WPARAM event) { return event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE; }

}  // namespace orvicel::win32
