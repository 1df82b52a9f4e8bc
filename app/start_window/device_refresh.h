// When the start window lists the drives again after a device came or
// went. The list is refreshed at once while the user looks at the window;
// a change that comes while another window is in front, or while a listing
// runs or the device-wait dialog is up, is kept and refreshed once the
// start window is active again, so a background burst of arrivals costs one
// listing, not one each.
#pragma once

namespace orvicel {

class DeviceRefresh {
 public:
  struct WindowNow {
    bool active = false;  // the start window is the foreground window
    bool busy = false;    // a listing runs, or the device-wait dialog is up
  };

  // A device arrived or was removed; true: refresh now.
  bool deviceChanged(WindowNow window);
  // The window became active (or a listing ended while it is); true:
  // refresh now for a change kept until then.
  bool windowActivated(WindowNow window);
  // A refresh started for another reason also covers a kept change.
  void refreshStarted() { pending_ = false; }

  bool pending() const { return pending_; }

 private:
  bool pending_ = false;
};

}  // namespace orvicel
