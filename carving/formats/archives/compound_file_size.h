// Where a compound file ends: behind the last sector its allocation table
// does not mark free.
#pragma once

#include <cstdint>
#include <optional>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

struct CompoundFileGeometry {
  std::uint32_t sectorBytes = 0;  // 512 or 4,096
  std::uint32_t fatSectors = 0;
};

// The geometry of the header in `unit`, or none when its sector shift is not
// 9 or 12 or it has no allocation table.
std::optional<CompoundFileGeometry> compoundFileGeometry(std::span<const std::uint8_t> unit);

// The file's size in bytes from its allocation table, or none when the
// table cannot be read.
std::optional<std::uint64_t> compoundFileUsedBytes(RawAnalysis& analysis, const CompoundFileGeometry& geometry);

}  // namespace orvicel
