// Flash movies: "FWS" files state their length; "CWS" files state only the
// length once inflated, so the zlib stream behind their 8-byte header is
// inflated to find where it ends.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseSwf(RawAnalysis& analysis);

}  // namespace orvicel
