// Sizing a ZIP package by its end-of-central-directory record, for packages
// whose members cannot be walked (sizes kept in data descriptors).
#pragma once

#include <cstdint>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// Searches the end record from `from` bytes after the hit's start, at most
// 64 MiB on. An end record whose central directory ends right where the
// record begins (as a package starting at the hit has it) gives the size
// with status verified; failing such a record, the first one that leaves
// the directory to a ZIP64 end record gives an estimated size. Rejected (0)
// when there is none: an end record that fits no directory of this package
// belongs to another file.
RawSize zipSizeFromEndRecord(RawAnalysis& analysis, std::uint64_t from);

// The bytes an end record spans: the fixed record and its comment.
inline constexpr std::uint32_t zipEndRecordBytes = 22;

}  // namespace orvicel
