// The source and volume a test program's tests mount and read, one after
// the other; the code under test is handed them explicitly. resetDiskState
// (tests/disk/fake_device.h) brings them back to their start.
#pragma once

#include "disk/source_with_volume.h"

namespace orvicel::test {

inline SourceWithVolume& testDisk() {
  static SourceWithVolume disk;
  return disk;
}

}  // namespace orvicel::test
