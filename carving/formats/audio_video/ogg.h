// Ogg streams: a run of pages, each "OggS" with its segment table. A file
// ends once every logical stream that began in it has ended.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseOgg(RawAnalysis& analysis);

}  // namespace orvicel
