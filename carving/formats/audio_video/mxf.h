// Material Exchange Format: a run of key-length-value items, each key a
// SMPTE universal label (06 0E 2B 34 ...) and each length a BER number. The
// random index pack, when written, is the file's last item.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseMxf(RawAnalysis& analysis);

}  // namespace orvicel
