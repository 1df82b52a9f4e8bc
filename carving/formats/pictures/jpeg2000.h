// JPEG 2000 pictures: a JP2 file's boxes up to its codestream box, or a bare
// codestream's marker segments up to its end marker.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// A JP2 file ends with its codestream box when that box states its length;
// otherwise (and for a bare codestream) the codestream's marker segments
// are walked to the first tile's data and its end marker searched.
RawSize analyseJp2(RawAnalysis& analysis);

}  // namespace orvicel
