// Pictures and textures whose header states the file's size, or the sizes
// it is made of: Fujifilm RAF, WebP and CorelDRAW (RIFF forms), Apple
// icons, NTC textures and ASTC textures. Each size is cut to the volume.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The end of the farthest of the preview, the CFA header and the CFA data
// (counted twice in files of version 0112).
RawSize analyseRaf(RawAnalysis& analysis);

// A RIFF form of type WEBP or CDR: its stated length plus the RIFF header.
RawSize analyseWebp(RawAnalysis& analysis);
RawSize analyseCdr(RawAnalysis& analysis);

// The length stated right behind "icns".
RawSize analyseIcns(RawAnalysis& analysis);

// The JSON header's offset plus the lengths of the JSON and of the binary
// data, at most 250 MiB.
RawSize analyseNtc(RawAnalysis& analysis);

// One 16-byte block per block of the image's three dimensions, plus the
// 16-byte header.
RawSize analyseAstc(RawAnalysis& analysis);

}  // namespace orvicel
