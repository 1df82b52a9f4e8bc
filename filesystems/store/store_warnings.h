// Warnings of the store for the user. This layer has no windows: the Win32
// side registers a sink that turns each warning into its message box.
//
// A warning is never delivered while the reporting thread holds a list lock
// (list_locks.h): it waits until that thread has released its last one, so a
// scan thread cannot block inside an append on a message box. Warnings of the
// same kind raised during one such hold are delivered once.
#pragma once

#include <cstdint>

namespace orvicel {

// The Win32 side shows "Memory allocation problem - cannot allocate memory by
// operating system (P1)" for growthFailed, the same with "(P2)" for
// allocationFailed, and "!-AddBinToDynList" for appendWithoutBuffer.
enum class StoreWarning : std::uint8_t {
  growthFailed,         // a list could not grow; it keeps its buffer and content
  allocationFailed,     // a fresh block could not be allocated
  appendWithoutBuffer,  // an append found a list without a buffer
};

class StoreWarningSink {
 public:
  virtual ~StoreWarningSink() = default;
  virtual void storeWarning(StoreWarning warning) = 0;
};

// Registers the process's sink (null: warnings are dropped); returns the previous one.
StoreWarningSink* setStoreWarningSink(StoreWarningSink* sink);

// Delivers now, or after this thread releases its last list lock.
void reportStoreWarning(StoreWarning warning);

// Delivers what waited for this thread's list locks; called by ListLock.
void deliverDeferredStoreWarnings();

}  // namespace orvicel
