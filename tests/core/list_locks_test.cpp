/*
 * Checks the ranked list locks: which pairs of ranks may be taken one inside the other, that
 * requireHeld reports a lock the calling thread does not hold, and that allocation-failure
 * warnings raised under a list lock are held back until the last list lock is released. Each test
 * builds its recorder before any lock and compares what the recorder collected at the end.
 */
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "core/list_locks.h"
#include "tests/core/allocation_faults.h"

namespace orvicel {
namespace {

using test::ViolationRecorder;
using test::WarningRecorder;

// One nesting to try: `first` is locked, then `second` while it is held. `allowed` says whether
// that must pass without a violation. `label` names the instantiated test through PrintTo and
// caseLabel.
struct OrderCase {
  const char* label;
  LockRank first;
  LockRank second;
  bool allowed;
  friend void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.label; }
};

class LockOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(LockOrder, OnlyTheDocumentedOrderPasses) {
  ViolationRecorder recorder;
  ListLock first(GetParam().first);
  ListLock second(GetParam().second);
  {
    const std::lock_guard a(first);
    const std::lock_guard b(second);
  }
  // A refused order yields exactly one outOfOrder violation, reported against the rank of the
  // inner, second lock. An allowed order yields none.
  const std::vector<ViolationRecorder::Violation> expected =
      GetParam().allowed ? std::vector<ViolationRecorder::Violation>{}
                         : std::vector<ViolationRecorder::Violation>{{LockViolation::outOfOrder, GetParam().second}};
  EXPECT_EQ(recorder.violations(), expected);
}

// The allowed orders are resultsWalk before rawList before entryList. Each reversal is refused,
// and so is taking entryList inside another entryList.
INSTANTIATE_TEST_SUITE_P(ListLocks, LockOrder,
                         testing::Values(OrderCase{"walkThenEntry", LockRank::resultsWalk, LockRank::entryList, true},
                                         OrderCase{"rawThenEntry", LockRank::rawList, LockRank::entryList, true},
                                         OrderCase{"walkThenRaw", LockRank::resultsWalk, LockRank::rawList, true},
                                         OrderCase{"entryThenWalk", LockRank::entryList, LockRank::resultsWalk, false},
                                         OrderCase{"entryThenRaw", LockRank::entryList, LockRank::rawList, false},
                                         OrderCase{"rawThenWalk", LockRank::rawList, LockRank::resultsWalk, false},
                                         OrderCase{"entryTwice", LockRank::entryList, LockRank::entryList, false}),
                         test::caseLabel<OrderCase>);

TEST(ListLocks, RequireHeldKnowsWhetherThisThreadHoldsTheLock) {
  ViolationRecorder recorder;
  ListLock walk(LockRank::resultsWalk);
  // The lock is not held here, so this call should be the single notHeld violation; the call made
  // under lock_guard adds none.
  walk.requireHeld();
  {
    const std::lock_guard held(walk);
    walk.requireHeld();
  }
  EXPECT_EQ(recorder.violations(),
            (std::vector<ViolationRecorder::Violation>{{LockViolation::notHeld, LockRank::resultsWalk}}));
}

TEST(ListLocks, WarningsWaitUntilTheLastListLockIsReleased) {
  WarningRecorder warnings;
  ListLock walk(LockRank::resultsWalk);
  ListLock entries(LockRank::entryList);
  // The locks are taken and released by hand so that the warnings can be looked at between the two
  // releases.
  walk.lock();
  entries.lock();
  reportListAllocationFailure(AllocationFailure::resizing);
  reportListAllocationFailure(AllocationFailure::resizing);
  reportListAllocationFailure(AllocationFailure::allocating);
  // Expected: the repeated resizing is reported once, and AllocationFailure::none produces no
  // warning at all.
  reportListAllocationFailure(AllocationFailure::none);
  entries.unlock();
  EXPECT_TRUE(warnings.warnings().empty()) << "the walk lock is still held";
  walk.unlock();
  EXPECT_EQ(warnings.warnings(), (std::vector{AllocationFailure::resizing, AllocationFailure::allocating}))
      << "each kind once, in the order of the kinds, and none is no warning";

  // No list lock is held now, so this failure is reported at once and the count goes from two to
  // three.
  reportListAllocationFailure(AllocationFailure::appendWithoutBuffer);
  EXPECT_EQ(warnings.warnings().size(), 3u) << "without a lock a warning goes out at once";
}

}  // namespace
}  // namespace orvicel
