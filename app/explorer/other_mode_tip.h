// The tip the explorer gives as it closes after a finished scan: the scan
// may also be made in another mode (the drive settings' "file system is
// damaged"). Given once per explored source, and only when it can help.
#pragma once

namespace orvicel {

struct OtherModeTipFacts {
  // The user's drive settings chose a file system or called it damaged:
  // the other mode is already in use.
  bool userSettings = false;
  bool scanFinished = false;
  // The exploration came from a session file.
  bool sessionResumed = false;
  bool shownForThisSource = false;
  // A partition the user picked waits to be explored next.
  bool partitionWaiting = false;
};

bool otherModeTipDue(const OtherModeTipFacts& facts);

}  // namespace orvicel
