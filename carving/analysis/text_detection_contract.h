// What the carving walk's second pass asks of the text detection. Text files
// have no signature: after a buffer has been dispatched by signatures, every
// unit that is not empty is offered to the detector, first as 8-bit text,
// then (when the unit looks like UTF-16) as UTF-16 text. The detector
// measures and classifies; the engine names, numbers, lists and skips, as
// for every other hit.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// A text file found at a unit.
struct RawTextHit {
  RawTypeIndex type = noRawType;  // the text kind
  RawSize size = rawSizeRejected;  // bytes of text from the unit's start; 0: no text here
  RawFoundName foundName;          // a name the kind's extractor found, or empty
  // The text filled the whole first unit: the walk skips the units it covers.
  bool fillsFirstUnit = false;
};

class RawTextDetector {
 public:
  virtual ~RawTextDetector() = default;

  // The unit's bytes and those behind it up to the scan buffer's end are in
  // `analysis.unit`; the detector reads further only through
  // `analysis.reader`. Each answers a hit with size 0 when the unit starts
  // no text of its form.
  virtual RawTextHit detectTextBlock(RawAnalysis& analysis) = 0;
  virtual RawTextHit detectUtf16TextBlock(RawAnalysis& analysis) = 0;
};

}  // namespace orvicel
