// The start window hears of disks that come and go: volumes are announced
// to every top-level window, but a disk without a volume Windows mounts
// (a blank or damaged one, the very disks this program is for) only to a
// window that registered for disk interfaces.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

class DiskArrivalNotifications {
 public:
  explicit DiskArrivalNotifications(HWND window);
  ~DiskArrivalNotifications();
  DiskArrivalNotifications(const DiskArrivalNotifications&) = delete;
  DiskArrivalNotifications& operator=(const DiskArrivalNotifications&) = delete;

 private:
  HDEVNOTIFY registration_ = nullptr;
};

// WM_DEVICECHANGE's events that change the drive list.
bool changesDriveList(WPARAM event);

}  // namespace orvicel::win32
