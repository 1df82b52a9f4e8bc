// The message box that tells the user the system refused memory.
#pragma once

#include "core/allocation_failure.h"

namespace orvicel::win32 {

// The allocation-failure handler of the Windows program: a box without
// owner, an OK button, the text and caption of the failure's kind. Start-up
// installs it with setAllocationFailureHandler, which serves every layer.
void showAllocationFailureBox(AllocationFailure failure);

}  // namespace orvicel::win32
