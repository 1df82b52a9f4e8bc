/*
 * Keeps a per-thread bit set of held lock ranks. lock checks the set before blocking; unlock
 * clears its bit and, once no rank is left, delivers the allocation-failure warnings that waited
 * for the locks.
 */
#include "core/list_locks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/list_allocation_failures.h"

namespace orvicel {
namespace {

// Bit r set: this thread holds a lock of rank r.
thread_local unsigned heldRanks = 0;

unsigned rankBit(LockRank rank) { return 1u << static_cast<unsigned>(rank); }

// Ranks at or after this one: holding any of them forbids taking this rank.
unsigned ranksFrom(LockRank rank) { return ~0u << static_cast<unsigned>(rank); }

void abortOnViolation(LockViolation violation, LockRank rank) {
  std::fprintf(stderr, "list lock of rank %u %s\n", static_cast<unsigned>(rank),
               violation == LockViolation::outOfOrder ? "taken out of order" : "required but not held");
  std::abort();
}

std::atomic<LockViolationHandler> violationHandler{abortOnViolation};

}  // namespace

LockViolationHandler setLockViolationHandler(LockViolationHandler handler) {
  return violationHandler.exchange(handler);
}

void ListLock::lock() {
  // The check comes before mutex_.lock(), so a violation is reported before the thread can block
  // on the mutex.
  if ((heldRanks & ranksFrom(rank_)) != 0) violationHandler.load()(LockViolation::outOfOrder, rank_);
  mutex_.lock();
  heldRanks |= rankBit(rank_);
}

bool ListLock::try_lock() {
  // try_lock skips the order check but still records the rank, so later lock calls see it.
  if (!mutex_.try_lock()) return false;
  heldRanks |= rankBit(rank_);
  return true;
}

void ListLock::unlock() {
  heldRanks &= ~rankBit(rank_);
  mutex_.unlock();
  // Delivery follows mutex_.unlock(), so warnings run with no list lock held.
  if (heldRanks == 0) deliverDeferredListAllocationFailures();
}

void ListLock::requireHeld() const {
  if ((heldRanks & rankBit(rank_)) == 0) violationHandler.load()(LockViolation::notHeld, rank_);
}

bool holdsListLock() { return heldRanks != 0; }

}  // namespace orvicel
