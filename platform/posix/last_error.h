#pragma once

#include <cstdint>

#include "platform/system_result.h"

namespace orvicel::platform::posix {

// errno after a failed call; EIO should a call fail without setting it, so
// that a failure never reads as success.
uint32_t lastError();

inline SystemStatus lastErrorStatus() { return {lastError()}; }

}  // namespace orvicel::platform::posix
