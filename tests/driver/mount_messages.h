// What the mount tells the user, written to standard error by the driver
// (an image it cannot open, too small, with no file system, a start beyond
// its end), so that a script sees why a volume was not listed.
#pragma once

#include <string_view>

#include "disk/disk_events.h"

namespace orvicel::test {

class StderrMountMessages final : public DiskEvents {
 public:
  void mountMessage(MountMessage message, std::u16string_view path) override;
};

}  // namespace orvicel::test
