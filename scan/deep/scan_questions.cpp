#include "scan/deep/scan_questions.h"

namespace orvicel {

// The && stops early, so no question is asked unless the scan finished.
bool wantsSessionSaved(DeepScanEnd end, ScanQuestions& questions) {
  return end == DeepScanEnd::finished && questions.askSaveSession();
}

}  // namespace orvicel
