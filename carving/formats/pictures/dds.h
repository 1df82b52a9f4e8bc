// DirectDraw Surface textures: a header that tells the pixel format, the
// dimensions, the mip levels and the faces or array images; the data
// behind it is sized from those.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The header's size plus every image, face and mip level of block-
// compressed or uncompressed data; formats it cannot size reject the hit.
RawSize analyseDds(RawAnalysis& analysis);

}  // namespace orvicel
