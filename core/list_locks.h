// The locks of the result lists and their one order:
//
//   resultsWalkLock  before  rawListLock  before  entryListLock
//
// resultsWalkLock is held across whole walks of the lists (listing, tree
// expansion, search, clean-up, merge, rebuild) and by every appender to the
// EntryList, which then takes entryListLock for the append itself. Find-next
// over the RAW files takes rawListLock for one step inside a walk, and where
// both list locks are held rawListLock comes first. No other order occurs.
//
// Each lock knows its rank, and every thread keeps the set of ranks it holds,
// so a lock taken out of order (or twice) is caught when it is taken instead
// of as a rare deadlock. While a thread holds any of these locks, the
// store's allocation-failure warnings wait (list_allocation_failures.h): no
// window is called with a list locked.
#pragma once

#include <cstdint>
#include <mutex>

namespace orvicel {

enum class LockRank : std::uint8_t { resultsWalk = 0, rawList = 1, entryList = 2 };

enum class LockViolation : std::uint8_t {
  outOfOrder,  // taken while the thread holds a lock of the same or a later rank
  notHeld,     // an operation that must run inside a walk found the lock free
};

// Called on a violation; the default reports it on stderr and aborts. Tests
// install a recorder. Returns the handler it replaces.
using LockViolationHandler = void (*)(LockViolation violation, LockRank rank);
LockViolationHandler setLockViolationHandler(LockViolationHandler handler);

// A std::mutex with a rank; meets Lockable, so std::lock_guard and
// std::unique_lock work with it.
class ListLock {
 public:
  explicit ListLock(LockRank rank) : rank_(rank) {}
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

  void lock();
  bool try_lock();  // never a violation: a try cannot deadlock
  void unlock();

  // Reports notHeld unless this thread holds a lock of this rank.
  void requireHeld() const;

 private:
  std::mutex mutex_;
  const LockRank rank_;
};

// Whether this thread holds any list lock.
bool holdsListLock();

}  // namespace orvicel
