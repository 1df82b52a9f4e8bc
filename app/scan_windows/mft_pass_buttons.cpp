/*
 * Turns a press in the "Processing MFT" window into an action and, for a stop, raises the shared
 * scan flags that the pass reads.
 */
#include "app/scan_windows/mft_pass_buttons.h"

namespace orvicel {

MftButtonAction mftButtonAction(MftPassButton button, bool deviceWaitRunning) {
  if (button == MftPassButton::abort && deviceWaitRunning) return MftButtonAction::forwardToDeviceWait;
  return MftButtonAction::stopPass;
}

void stopMftPass(ScanControl& control, MftPassButton button) {
  if (button == MftPassButton::abort) control.abortAll.store(true);
  control.mftExploreNow.store(true);
}

}  // namespace orvicel
