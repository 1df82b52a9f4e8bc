// Icon libraries: 16-bit NE resource files holding only icons and icon
// groups. The resource table says where every icon lies; the file ends with
// the last of them.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseIcl(RawAnalysis& analysis);

}  // namespace orvicel
