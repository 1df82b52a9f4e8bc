// Better Portable Graphics pictures: a header of variable-length numbers,
// optional extension data, then HEVC picture data.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The header, the extension data and the picture data the header states.
// A picture whose data "goes to the end of the file" is estimated: it ends
// before the first two zero bytes or the first unit that starts a known
// file, within 2 MiB.
RawSize analyseBpg(RawAnalysis& analysis);

}  // namespace orvicel
