#pragma once

#include <cstdint>

#include "platform/system_result.h"

namespace orvicel::platform::win32 {

// GetLastError() after a failed call; ERROR_GEN_FAILURE should a call fail
// without setting it, so that a failure never reads as success.
uint32_t lastError();

inline SystemStatus lastErrorStatus() { return {lastError()}; }

}  // namespace orvicel::platform::win32
