#include "filesystems/store/store_warnings.h"

#include <atomic>

#include "filesystems/store/list_locks.h"

namespace orvicel {
namespace {

std::atomic<StoreWarningSink*> warningSink{nullptr};

// Bit w set: warning w waits for this thread's list locks. A bit set, not a
// queue: reporting must not allocate, since memory is what just ran out.
thread_local unsigned deferredWarnings = 0;

constexpr StoreWarning allWarnings[] = {StoreWarning::growthFailed, StoreWarning::allocationFailed,
                                        StoreWarning::appendWithoutBuffer};

unsigned warningBit(StoreWarning warning) { return 1u << static_cast<unsigned>(warning); }

void deliver(StoreWarning warning) {
  if (StoreWarningSink* sink = warningSink.load()) sink->storeWarning(warning);
}

}  // namespace

StoreWarningSink* setStoreWarningSink(StoreWarningSink* sink) { return warningSink.exchange(sink); }

void reportStoreWarning(StoreWarning warning) {
  if (holdsListLock()) {
    deferredWarnings |= warningBit(warning);
  } else {
    deliver(warning);
  }
}

void deliverDeferredStoreWarnings() {
  const unsigned pending = deferredWarnings;
  deferredWarnings = 0;
  for (StoreWarning warning : allWarnings) {
    if ((pending & warningBit(warning)) != 0) deliver(warning);
  }
}

}  // namespace orvicel
