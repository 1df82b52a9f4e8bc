// The look at the Windows Recycle Bin that the start window's tile reports:
// whether it holds files deleted within the last day. It lists the bin
// through the shell, so it runs on a thread of its own with COM initialised
// there (apartment-threaded), once a program run.
#pragma once

#include <cstdint>

namespace orvicel {

// What the background look at the Recycle Bin found.
enum class RecycleBinState : std::int8_t {
  unreachable = -1,  // the shell's Recycle Bin could not be read
  empty = 0,
  holdsFiles = 1,
  holdsFreshFiles = 2,  // at least one item deleted less than a day ago
};

// The state a window message carries; a value no state has is taken as a
// bin that could not be read.
inline RecycleBinState recycleBinStateOf(std::intptr_t value) {
  switch (value) {
    case 0: return RecycleBinState::empty;
    case 1: return RecycleBinState::holdsFiles;
    case 2: return RecycleBinState::holdsFreshFiles;
    default: return RecycleBinState::unreachable;
  }
}

class RecycleBinCheck {
 public:
  virtual ~RecycleBinCheck() = default;
  virtual RecycleBinState check() = 0;
};

}  // namespace orvicel
