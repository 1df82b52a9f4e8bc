// Affinity documents: a header that points past the document's data, where
// a PNG preview ends the file.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The end of the PNG preview behind the data, or the data's end when no
// preview follows.
RawSize analyseAffinity(RawAnalysis& analysis);

}  // namespace orvicel
