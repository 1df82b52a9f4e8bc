#include "core/list_allocation_failures.h"

#include "core/list_locks.h"

namespace orvicel {
namespace {

// Bit f set: failure kind f waits for this thread's list locks. A bit set,
// not a queue: reporting must not allocate, since memory is what just ran out.
thread_local unsigned deferredFailures = 0;

// In the order they are delivered after a hold.
constexpr AllocationFailure deferrableFailures[] = {AllocationFailure::resizing, AllocationFailure::allocating,
                                                    AllocationFailure::appendWithoutBuffer};

unsigned failureBit(AllocationFailure failure) { return 1u << static_cast<unsigned>(failure); }

}  // namespace

void reportListAllocationFailure(AllocationFailure failure) {
  if (failure == AllocationFailure::none) return;
  if (holdsListLock()) {
    deferredFailures |= failureBit(failure);
  } else {
    reportAllocationFailure(failure);
  }
}

void deliverDeferredListAllocationFailures() {
  const unsigned pending = deferredFailures;
  deferredFailures = 0;
  for (AllocationFailure failure : deferrableFailures) {
    if ((pending & failureBit(failure)) != 0) reportAllocationFailure(failure);
  }
}

}  // namespace orvicel
