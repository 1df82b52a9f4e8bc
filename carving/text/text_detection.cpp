/*
 * Routes both detection hooks to the free detectors, passing the scan flags the object was built
 * with.
 */
#include "carving/text/text_detection.h"

namespace orvicel {

RawTextHit TextDetection::detectTextBlock(RawAnalysis& analysis) { return detectEightBitText(analysis, flags_); }

RawTextHit TextDetection::detectUtf16TextBlock(RawAnalysis& analysis) { return detectUtf16Text(analysis, flags_); }

}  // namespace orvicel
