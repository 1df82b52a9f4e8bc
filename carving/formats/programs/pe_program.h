// Windows programs and libraries: a PE image is as long as its furthest
// piece of file data (sections, the COFF symbols a linker left, the
// Authenticode certificates appended behind everything); an MZ program
// without a PE header is as long as its DOS load image.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseExe(RawAnalysis& analysis);
RawSize analyseDll(RawAnalysis& analysis);

}  // namespace orvicel
