// Houdini scenes: a commercial scene is an ASCII cpio archive (".start",
// the scene's sections, "TRAILER!!!"); the licensed variants wrap theirs in
// a header of their own and are ended by their trailer mark. The scene is
// named by the HIPFILE path it was saved under.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseHip(RawAnalysis& analysis);

}  // namespace orvicel
