// The message box that tells the user the system refused memory.
#pragma once

#include "app/common/allocation.h"

namespace orvicel::win32 {

// The allocation-failure handler of the Windows program: a box without
// owner, caption "Orvicel", an OK button. Start-up installs it with
// setAllocationFailureHandler.
void showAllocationFailureBox(AllocationFailure failure);

}  // namespace orvicel::win32
