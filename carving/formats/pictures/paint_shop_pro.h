// Paint Shop Pro images: a 36-byte header, then blocks that each begin
// with "~BK" and state their length.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The end of the last block in an unbroken chain of blocks.
RawSize analysePsp(RawAnalysis& analysis);

}  // namespace orvicel
