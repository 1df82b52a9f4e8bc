// What the two buttons of the "Processing MFT" window do. Skip explores what
// was read so far; Abort stops everything, unless a reader is waiting for a
// device that went away: then the device-wait window, whose question ends
// that wait, gets the Cancel instead.
#pragma once

#include "scan/scan_control.h"

namespace orvicel {

enum class MftPassButton { skip, abort };

enum class MftButtonAction {
  stopPass,             // disable both buttons and raise the flags
  forwardToDeviceWait,  // Cancel goes to the device-wait window
};

MftButtonAction mftButtonAction(MftPassButton button, bool deviceWaitRunning);

// Skip: mftExploreNow. Abort: abortAll and mftExploreNow.
void stopMftPass(ScanControl& control, MftPassButton button);

}  // namespace orvicel
