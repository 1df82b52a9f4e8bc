// The look at the Windows Recycle Bin that the start window's tile reports:
// whether it holds files deleted within the last day. It lists the bin
// through the shell, so it runs on a thread of its own with COM initialised
// there (apartment-threaded), once a program run.
#pragma once

#include "app/start_window/recycle_bin_tile.h"

namespace orvicel {

class RecycleBinCheck {
 public:
  virtual ~RecycleBinCheck() = default;
  virtual RecycleBinState check() = 0;
};

}  // namespace orvicel
