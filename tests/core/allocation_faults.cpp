/*
 * Replaces the store's allocator with one that keeps each block's size in a header in front of the
 * data, fills new bytes with poisonByte, and returns null when an active AllocationFaults asks for
 * a failure. AllocationFaults sets three shared atomics, and shouldFail reads them on every
 * allocation. WarningRecorder and ViolationRecorder each install a handler that appends to a
 * vector guarded by a mutex, and each restores the earlier handler when destroyed. Constructing a
 * recorder clears whatever an earlier one collected.
 */
#include "tests/core/allocation_faults.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <gtest/gtest.h>

#include "core/store_memory.h"

namespace orvicel::test {
namespace {

// Each block carries its size in front, so that growth can poison exactly
// the part that is new.
constexpr std::size_t headerSize = 16;
// A header of 16 bytes holds the size_t and keeps the returned data aligned as malloc's result is,
// because 16 is a multiple of alignof(max_align_t).
static_assert(headerSize >= sizeof(std::size_t) && headerSize % alignof(std::max_align_t) == 0);

std::atomic<bool> faultsActive{false};
std::atomic<AllocationFaults::Fail> faultKind{AllocationFaults::Fail::all};
std::atomic<std::uint64_t> faultLimit{0};

// A null block means a fresh allocation and a non-null one means growth; with aboveLimit and a
// limit of 64, a 65-byte request fails and a 64-byte one succeeds.
bool shouldFail(const void* block, std::size_t size) {
  if (!faultsActive.load()) return false;
  switch (faultKind.load()) {
    case AllocationFaults::Fail::growth: return block != nullptr;
    case AllocationFaults::Fail::fresh: return block == nullptr;
    case AllocationFaults::Fail::all: return true;
    case AllocationFaults::Fail::aboveLimit: return size > faultLimit.load();
  }
  return false;
}

// Steps back from the data pointer to the start of the malloc'd block, where the size is stored.
std::uint8_t* headerOf(void* block) { return static_cast<std::uint8_t*>(block) - headerSize; }

// Growth always moves to a new block: the whole new data area is poisoned, then the first min(old,
// new) bytes are copied over it. Growing 10 bytes to 16 copies 10 and leaves the last 6 poisoned.
// On an injected or real failure, null returns before the old block is freed, so the caller keeps
// its old block.
void* poisoningReallocate(void* block, std::size_t size) {
  if (shouldFail(block, size)) return nullptr;
  auto* header = static_cast<std::uint8_t*>(std::malloc(headerSize + size));
  if (header == nullptr) return nullptr;
  // The stored size tells a later growth how many bytes to copy.
  std::memcpy(header, &size, sizeof size);
  std::uint8_t* data = header + headerSize;
  std::memset(data, poisonByte, size);
  if (block != nullptr) {
    std::size_t oldSize = 0;
    std::memcpy(&oldSize, headerOf(block), sizeof oldSize);
    std::memcpy(data, block, oldSize < size ? oldSize : size);
    std::free(headerOf(block));
  }
  return data;
}

// Takes a data pointer that this allocator returned and frees it from its header.
void poisoningRelease(void* block) { std::free(headerOf(block)); }

// Installed before any test runs and never removed.
[[maybe_unused]] const bool installed = (setStoreAllocator({poisoningReallocate, poisoningRelease}), true);

std::mutex violationMutex;
std::vector<ViolationRecorder::Violation> recordedViolations;
// The previous handler is kept at file scope, unlike WarningRecorder, which holds its own in
// previous_.
LockViolationHandler previousViolationHandler = nullptr;

void recordViolation(LockViolation violation, LockRank rank) {
  const std::lock_guard lock(violationMutex);
  recordedViolations.push_back({violation, rank});
}

std::mutex warningMutex;
std::vector<AllocationFailure> recordedWarnings;

void recordWarning(AllocationFailure failure) {
  // Checked on the thread that delivers the warning; a warning sent while a list lock is held
  // fails the test but is still recorded.
  EXPECT_FALSE(holdsListLock()) << "a warning reached the handler while a list lock was held";
  const std::lock_guard lock(warningMutex);
  recordedWarnings.push_back(failure);
}

}  // namespace

// Kind and limit are stored before faultsActive. With these sequentially consistent atomics, an
// allocation that sees the faults as active also sees the new kind and limit.
AllocationFaults::AllocationFaults(Fail fail, std::uint64_t limit) {
  faultKind.store(fail);
  faultLimit.store(limit);
  faultsActive.store(true);
}

// Only deactivates; the stale kind and limit are ignored until the next AllocationFaults sets them
// again.
AllocationFaults::~AllocationFaults() { faultsActive.store(false); }

WarningRecorder::WarningRecorder() {
  {
    const std::lock_guard lock(warningMutex);
    // Clearing happens before the handler is installed, so warnings from an earlier recorder never
    // appear in this one.
    recordedWarnings.clear();
  }
  previous_ = setAllocationFailureHandler(recordWarning);
}

WarningRecorder::~WarningRecorder() { setAllocationFailureHandler(previous_); }

std::vector<AllocationFailure> WarningRecorder::warnings() const {
  const std::lock_guard lock(warningMutex);
  return recordedWarnings;
}

ViolationRecorder::ViolationRecorder() {
  recordedViolations.clear();
  previousViolationHandler = setLockViolationHandler(recordViolation);
}

ViolationRecorder::~ViolationRecorder() { setLockViolationHandler(previousViolationHandler); }

std::vector<ViolationRecorder::Violation> ViolationRecorder::violations() const {
  const std::lock_guard lock(violationMutex);
  return recordedViolations;
}

}  // namespace orvicel::test
