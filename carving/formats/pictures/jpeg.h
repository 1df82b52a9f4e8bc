// JPEG pictures: the marker segments up to the scan, then the end marker.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// Walks the segments from the start marker to the first scan and searches
// the end marker behind it. Names the hit from its EXIF block when that
// holds a date. Rejects frames of Motion-JPEG video and lone Huffman or
// lossless-frame headers.
RawSize analyseJpeg(RawAnalysis& analysis);

}  // namespace orvicel
