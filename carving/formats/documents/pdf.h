// PDF documents: the size of a file that begins with "%PDF".
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// A linearised file's length comes from its linearisation dictionary; any
// other file ends after its last "%%EOF" line, following the incremental
// updates appended behind the first one. Without an end mark the size is
// estimated.
RawSize analysePdf(RawAnalysis& analysis);

}  // namespace orvicel
