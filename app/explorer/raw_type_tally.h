// The carved files of each RAW type, counted as the RAW list grows, for the
// type items under "RAW files" in the folder tree: each new count reads
// only the records appended since the last one, so the tree can follow a
// deep scan that finds thousands of files a second.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "carving/types/catalogue.h"
#include "filesystems/store/dyn_list.h"

namespace orvicel {

class RawTypeTally {
 public:
  // Counts the records of `rawList` appended since the last call, each in
  // the type its counter belongs to (types that share a counter share an
  // item); a list dropped and filled again since is counted from its start.
  // Returns the types that got their first record, in the order they did.
  // The caller holds the list's lock.
  std::vector<RawTypeIndex> countNewRecords(const DynList& rawList);

  // The records counted in `type`'s counter; 0 for an index outside the
  // catalogue.
  std::uint64_t count(RawTypeIndex type) const;

 private:
  std::array<std::uint64_t, rawTypeCount> counts_{};
  std::uint64_t bytesCounted_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace orvicel
