// The text detection the carving walk offers every unit that is not empty
// after the signature pass: 8-bit texts (plain, source code, markup, scenes
// and data written as text) and UTF-16 texts, measured, classified and named.
#pragma once

#include "carving/analysis/text_detection_contract.h"
#include "carving/text/text_continuation.h"

namespace orvicel {

class TextDetection final : public RawTextDetector {
 public:
  explicit TextDetection(TextScanFlags flags) : flags_(flags) {}

  RawTextHit detectTextBlock(RawAnalysis& analysis) override;
  RawTextHit detectUtf16TextBlock(RawAnalysis& analysis) override;

 private:
  TextScanFlags flags_;
};

// Each detector alone, for the class above and for tests.
RawTextHit detectEightBitText(RawAnalysis& analysis, const TextScanFlags& flags);
RawTextHit detectUtf16Text(RawAnalysis& analysis, const TextScanFlags& flags);

}  // namespace orvicel
