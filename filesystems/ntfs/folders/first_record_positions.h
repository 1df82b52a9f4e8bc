// Where the first EntryList record of each MFT record number lies. The MFT
// pass appends records in $MFT order, so the numbers are dense and mostly
// close to their list indexes: they are kept in a plain array, four bytes a
// number, instead of a hash node each. A number far beyond the records
// indexed (a damaged record, a hostile image) goes to a hash map, so that
// no single number can make the array huge.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace orvicel {

class FirstRecordPositions {
 public:
  // Records `at` for `record` unless the number already has a position.
  void offer(std::uint64_t record, std::uint32_t at);
  std::optional<std::uint32_t> find(std::uint64_t record) const;
  void clear();

 private:
  // List index + 1 by record number; 0: none.
  std::vector<std::uint32_t> dense_;
  std::unordered_map<std::uint64_t, std::uint32_t> sparse_;
};

}  // namespace orvicel
