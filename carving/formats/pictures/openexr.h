// OpenEXR images: a header of named attributes, a table of chunk offsets,
// then the chunks (scan-line blocks or tiles) in any order.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The end of the farthest chunk the offset table names. The table's length
// follows from the data window, the compression and the tile description;
// for layouts it cannot count (deep data, several parts) the size is an
// estimate at the last of the offsets that grow.
RawSize analyseExr(RawAnalysis& analysis);

}  // namespace orvicel
