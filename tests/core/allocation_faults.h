// Fault injection for the store's allocator and recorders of allocation
// warnings and list-lock violations, shared by the core and entry-store tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/list_allocation_failures.h"
#include "core/list_locks.h"

namespace orvicel::test {

// Every block of the store in these test programs comes from one allocator
// that fills fresh memory (and the grown part of a block) with 0xCC, so a
// byte that was never written shows. While an AllocationFaults object lives,
// the allocations it names fail.
class AllocationFaults {
 public:
  enum class Fail {
    growth,       // re-allocations of an existing block
    fresh,        // new blocks
    all,
    aboveLimit,   // any allocation larger than the limit
  };
  explicit AllocationFaults(Fail fail, std::uint64_t limit = 0);
  ~AllocationFaults();
  AllocationFaults(const AllocationFaults&) = delete;
  AllocationFaults& operator=(const AllocationFaults&) = delete;
};

inline constexpr std::uint8_t poisonByte = 0xCC;

// Installs the allocation-failure handler while it lives and collects what
// reaches it; a warning that arrives while the delivering thread holds a list
// lock fails the test.
class WarningRecorder {
 public:
  WarningRecorder();
  ~WarningRecorder();
  WarningRecorder(const WarningRecorder&) = delete;
  WarningRecorder& operator=(const WarningRecorder&) = delete;

  std::vector<AllocationFailure> warnings() const;

 private:
  AllocationFailureHandler previous_;
};

// Collects lock violations (in place of aborting) while it lives.
class ViolationRecorder {
 public:
  struct Violation {
    LockViolation violation;
    LockRank rank;
    bool operator==(const Violation&) const = default;
  };
  ViolationRecorder();
  ~ViolationRecorder();
  ViolationRecorder(const ViolationRecorder&) = delete;
  ViolationRecorder& operator=(const ViolationRecorder&) = delete;

  std::vector<Violation> violations() const;
};

// Names a parameterised case after its label, in test names and in output.
template <typename Case>
std::string caseLabel(const testing::TestParamInfo<Case>& info) {
  return info.param.label;
}

}  // namespace orvicel::test
