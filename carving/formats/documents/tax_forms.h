// PITy tax-form files: a 2012 form is a header of numbers in text, one of
// which counts the bytes of the form behind it; a 2013 index is a short
// text header closed by an empty line.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analysePity2012(RawAnalysis& analysis);
RawSize analysePity2013(RawAnalysis& analysis);

}  // namespace orvicel
