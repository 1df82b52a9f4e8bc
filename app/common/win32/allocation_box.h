// The message box that tells the user the system refused memory.
#pragma once

#include "core/allocation_failure.h"

namespace orvicel::win32 {

// The allocation-failure handler of the Windows program: a box without
// owner, an OK button, the text and caption of the failure's kind.
void showAllocationFailureBox(AllocationFailure failure);

// While one lives, a failed allocation of any layer (a result list that
// cannot grow, a listing array, a name) shows the box above; start-up makes
// one for the program's run. The handler it replaced comes back after it.
class AllocationFailureBoxes {
 public:
  AllocationFailureBoxes() : replaced_(setAllocationFailureHandler(showAllocationFailureBox)) {}
  ~AllocationFailureBoxes() { setAllocationFailureHandler(replaced_); }
  AllocationFailureBoxes(const AllocationFailureBoxes&) = delete;
  AllocationFailureBoxes& operator=(const AllocationFailureBoxes&) = delete;

 private:
  AllocationFailureHandler replaced_;
};

}  // namespace orvicel::win32
