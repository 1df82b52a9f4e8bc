// The store's allocation-failure warnings (core/allocation_failure.h) and
// the one rule this layer adds to them: a warning is never delivered while
// the reporting thread holds a list lock (list_locks.h). It waits until that
// thread has released its last one, so a scan thread cannot block inside an
// append on a message box. Warnings of the same kind raised during one such
// hold are delivered once.
#pragma once

#include "core/allocation_failure.h"

namespace orvicel {

// Delivers through reportAllocationFailure now, or after this thread
// releases its last list lock. AllocationFailure::none does nothing.
void reportListAllocationFailure(AllocationFailure failure);

// Delivers what waited for this thread's list locks; called by ListLock.
void deliverDeferredListAllocationFailures();

}  // namespace orvicel
