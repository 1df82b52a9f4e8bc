// Matroska and WebM: an EBML header, then one Segment element whose size
// covers the rest of the file.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// A segment written live leaves its size unknown: its top-level elements
// are then walked to the first that is none of a segment's.
RawSize analyseMatroska(RawAnalysis& analysis);

}  // namespace orvicel
