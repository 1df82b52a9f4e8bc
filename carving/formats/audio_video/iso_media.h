// ISO base media files (MP4, QuickTime, 3GPP, M4A, HEIF and AVIF pictures,
// Canon CR3 and CRM, Nikon NEV, JPEG XL containers, F4V, Insta360): a run of
// top-level boxes, each with its type and size.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The file's size through its last top-level box, refined by its brand. The
// end is estimated: nothing marks the last box as last.
RawSize analyseIsoMedia(RawAnalysis& analysis);

}  // namespace orvicel
