// How far the walk may jump past a hit whose size an analyser found: as the
// type's row says (its RawBodySkip), never over a file whose size is only a
// guess, and never past what the analyser vouches for. An analyser whose
// walk lost its way after a good start tells how far it is sure of through
// the outcome's skip.
#pragma once

#include <cstdint>

#include "carving/analysis/analyser_contract.h"
#include "carving/types/raw_file_type.h"

namespace orvicel {

// Bytes from the hit's start the walk skips after the hit; 0 for none.
// `type` is the hit's final type (after any refinement).
std::uint64_t rawSkipBytes(const RawFileType& type, RawSize size, const RawHitOutcome& outcome);

}  // namespace orvicel
