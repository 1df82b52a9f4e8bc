// Flash Video: a header, then tags of audio, video and script data, each
// followed by the size of the tag before it; the last such size closes the
// file.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseFlv(RawAnalysis& analysis);

}  // namespace orvicel
