// What a scan asks the user. The scan asks on its own thread, holding no
// lock, and waits for the answer; the window side decides how to ask (a
// window that goes away answers No).
#pragma once

#include "scan/deep/deep_scan.h"

namespace orvicel {

class ScanQuestions {
 public:
  virtual ~ScanQuestions() = default;
  // Every free cluster was walked: save what the scan found as a session?
  virtual bool askSaveSession() = 0;
};

// The question at a scan's end: put only when the scan finished (an aborted
// scan, or one that had nothing to walk, asks nothing). True when the user
// wants the session saved.
bool wantsSessionSaved(DeepScanEnd end, ScanQuestions& questions);

}  // namespace orvicel
