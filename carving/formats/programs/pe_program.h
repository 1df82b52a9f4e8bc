// Windows programs and libraries: a PE image is as long as its furthest
// piece of file data (sections, the COFF symbols a linker left, the
// Authenticode certificates appended behind everything); an MZ program
// without a PE header is as long as its DOS load image.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// A library that reaches the program analyser is sized and re-typed DLL.
RawSize analyseExe(RawAnalysis& analysis);
// Only a PE image marked as a library.
RawSize analyseDll(RawAnalysis& analysis);

}  // namespace orvicel
