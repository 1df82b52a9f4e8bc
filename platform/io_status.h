// The outcome of one read or write.
#pragma once

#include <cstdint>

namespace orvicel::platform {

struct IoStatus {
  // Bytes actually moved. On success fewer than requested only when a read
  // reached the end of the file or device; on failure, what was moved before
  // the error.
  uint32_t transferred = 0;
  // GetLastError() on Windows, errno on posix; 0 on success.
  uint32_t systemError = 0;

  bool ok() const { return systemError == 0; }
};

}  // namespace orvicel::platform
