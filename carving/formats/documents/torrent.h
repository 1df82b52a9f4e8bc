// BitTorrent metainfo files: one bencoded dictionary, walked to its closing
// 'e' for the size; the payload's name in the info dictionary names the file.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseTorrent(RawAnalysis& analysis);

}  // namespace orvicel
