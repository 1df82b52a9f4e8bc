// After Effects projects: a big-endian RIFX form, followed by the XMP
// packet After Effects writes behind it.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseAep(RawAnalysis& analysis);

}  // namespace orvicel
