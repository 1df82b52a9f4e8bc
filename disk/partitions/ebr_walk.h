// The chain of extended boot records of a DOS extended partition, walked as
// the system walks it: each record's first two entries count, an entry
// with a zero start is passed over (a deleted logical drive leaves its
// link), the second entry or any extended entry is the link onward
// (counted from the extended partition's start), any other the record's
// logical drive (counted from the record). A record without the 55 AA mark
// or that cannot be read, a link back to a record already read, or more
// records than the step budget, ends the walk.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "disk/partitions/mbr.h"
#include "disk/partitions/sector_reader.h"

namespace orvicel {

// A walk of a hostile EBR chain ends after this many records.
inline constexpr int maxEbrSteps = 128;

struct EbrRecord {
  std::uint64_t sector = 0;
  // The logical drive the record lists (its start counted from `sector`).
  std::optional<MbrEntry> logical;
};

struct EbrChain {
  std::vector<EbrRecord> records;  // in the order of the chain
  // The sector a link led to that could not be read, where the walk ended so.
  std::optional<std::uint64_t> unreadable;
};

EbrChain walkEbrChain(DiskSectors& disk, std::uint64_t extendedStart);

}  // namespace orvicel
