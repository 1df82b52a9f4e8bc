// Runs the name extractor a text kind has over the bytes of the text that
// can be read: up to 16 KiB of it for titles and subjects, the first unit
// for the rest.
#pragma once

#include "carving/analysis/analyser_contract.h"
#include "carving/text/text_classification.h"

namespace orvicel {

void nameTextHit(TextNameSource source, RawAnalysis& analysis, RawSize textBytes, RawFoundName& out);

}  // namespace orvicel
