#include "scan/scan_control.h"

namespace orvicel {

ScanControl& scanControl() {
  static ScanControl control;
  return control;
}

}  // namespace orvicel
