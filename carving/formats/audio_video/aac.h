// AAC audio in ADTS frames: a run of frames, each with its own header. The
// stream's playing time names the file.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseAac(RawAnalysis& analysis);

}  // namespace orvicel
