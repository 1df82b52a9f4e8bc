// Deep scan events for a scan no window watches.
#pragma once

#include "scan/deep/deep_scan.h"

namespace orvicel::test {

class QuietDeepScanEvents final : public DeepScanEvents {
 public:
  void progress(const DeepScanProgress&) override {}
  void positionReached(const DeepScanPosition&) override {}
  void paused() override {}
  void resumed() override {}
};

}  // namespace orvicel::test
