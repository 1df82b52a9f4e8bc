// Sound files whose header states their size: AIFF (an IFF "FORM" chunk) and
// Sun AU (a data offset and a data size).
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseAiff(RawAnalysis& analysis);
// A stream writer leaves the data size all ones ("unknown"): the sound then
// runs on to where the next file begins.
RawSize analyseAu(RawAnalysis& analysis);

}  // namespace orvicel
