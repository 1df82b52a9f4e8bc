// A region of a volume carved as a free-space scan carves it: read buffer
// by buffer, each handed to the engine, what a walk consumed past its
// buffer skipped, and the region ended so that nothing stays open.
#pragma once

#include <cstdint>
#include <span>

#include "carving/engine/carving_engine.h"

namespace orvicel {

// Carves units [firstUnit, endUnit) of `source` through `engine`, reading
// into `buffer` (whole units of it are used). False when a read failed: the
// region then ends where the failed read began.
bool carveRegion(CarvingEngine& engine, CarveSource& source, std::span<std::uint8_t> buffer, std::uint64_t firstUnit,
                 std::uint64_t endUnit);

}  // namespace orvicel
