// Advanced Systems Format (WMV, WMA): a header object, then the data object
// and the index objects, each a GUID and a 64-bit size. The streams the
// header declares tell a Windows Media Video from a Windows Media Audio file.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseAsf(RawAnalysis& analysis);

}  // namespace orvicel
