// The names a carve has given its files so far, so that a found name met
// again is numbered. Tens of thousands of names go in while the walk runs
// beside writers that keep memory busy, so a look-up must cost one cache
// miss, not one per node of a chained table: the table is flat (open
// addressing over the names' hashes) and a name's characters are read only
// when its hash matches. Not synchronised: the caller locks.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

namespace orvicel::test {

class TakenNames {
 public:
  TakenNames();

  // Takes the name and answers true; false when it was taken already.
  bool take(std::u16string_view name);

  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    const char16_t* text = nullptr;  // null: the slot is free
    std::size_t length = 0;
  };

  void place(const Slot& slot);
  void grow();

  std::vector<Slot> slots_;  // a power of two, at most half full
  std::size_t count_ = 0;
  std::pmr::monotonic_buffer_resource characters_;
};

}  // namespace orvicel::test
